#pragma once
// Sizes the main window around its picture area and centres it on its screen, once more when
// the window manager has put its frame around the newly shown window.

#include <QSize>

class QWidget;

class WindowPlacement {
public:
    explicit WindowPlacement(QWidget& window) : m_window(window) {}

    // The client area takes this size and the window is centred; a window that is not shown
    // yet is centred again once it is framed.
    void Fit(QSize client);
    // Call from the window's show and move events.
    void Shown();
    void Moved();

private:
    void Centre();

    QWidget& m_window;
    bool m_centreWhenFramed = false;
};
