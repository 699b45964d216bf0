#pragma once
// The application's style for readers with low vision: the platform's own look, with a
// thick, double (dark and light) frame around the push button that has the keyboard focus (the
// default button of every question and message), dialog and menu text no smaller than 16
// points, and a highlight dark enough for white text on it (well above 7:1).

#include <QFont>
#include <QProxyStyle>

class ReadableStyle : public QProxyStyle {
public:
    static constexpr qreal kMinimumPoints = 16.0;
    static constexpr int kMinimumPixels = 22;
    static constexpr int kFocusFrame = 4; // the dark ring
    static constexpr int kFocusLight = 2; // the light ring inside it

    using QProxyStyle::QProxyStyle;

    // The font for dialogs and message boxes: the desktop's own size, but at least 16 points.
    static QFont DialogFont(QFont base);
    // Sets the style on the application and the dialog font on its message boxes.
    static void Install();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
