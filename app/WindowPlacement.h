#pragma once
// Sizes the main window around its picture area and centres it on its screen, once more when
// the window manager has put its frame around the newly shown window.

#include <QSize>

class QWidget;

class WindowPlacement {
public:
    explicit WindowPlacement(QWidget& window) : m_window(window) {}

    // The fit layout: a 1280x720 picture area under the strip, or the largest 16:9 one the
    // screen can hold with the window's frame; the window is centred. A window that is not
    // shown yet is fitted and centred again once the window manager has framed it.
    void Fit();
    // Call from the window's show and move events.
    void Shown();
    void Moved();

private:
    void Centre();
    // The largest client area the window's screen can hold with the window's frame.
    QSize Room() const;

    QWidget& m_window;
    bool m_centreWhenFramed = false;
};
