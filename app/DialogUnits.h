#pragma once
// Converts dialog-template units to pixels from the metrics of the dialog's font.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // Horizontal units are quarters of the average character width, vertical units eighths
    // of the character height, as dialog templates define them.
    int x(int units) const { return units * m_baseX / 4; }
    int y(int units) const { return units * m_baseY / 8; }
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    int m_baseX;
    int m_baseY;
};
