#pragma once
// The reading-aid overlay: lies over the picture area, lets every click through, never takes
// the focus, and paints only the device's reading mask (black) and reading line (red).

#include <QWidget>

class CReadingDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kMaskColour = 0x000000;
    static constexpr QRgb kLineColour = 0xF80000; // RGB(248, 0, 0)

    // Hidden until the device reports a mask or a line.
    explicit CReadingDlg(QWidget* parent);

    float m_fMask = 0.0f; // 255: no mask
    float m_fLine = 0.0f; // 255: no line

protected:
    void paintEvent(QPaintEvent* event) override;
};
