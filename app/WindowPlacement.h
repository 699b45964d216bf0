#pragma once
// Sizes the main window around its picture area and centres it on its screen, once more when
// the window manager has put its frame around the newly shown window; or puts it back where
// the user had it, when that still lies on a screen.

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

class WindowPlacement {
public:
    // A normal window's size and place as the profile keeps them: the client area's size and
    // its top-left corner on the desktop, where the desktop lets a program place its windows.
    struct Place {
        QSize size;
        std::optional<QPoint> position;
        bool operator==(const Place&) const = default;
    };
    // Smaller than this is no window anyone would keep: the strip and a strip of picture.
    static constexpr QSize kMinimumSize{320, 180};

    explicit WindowPlacement(QWidget& window) : m_window(window) {}

    // The fit layout: a 1280x720 picture area under the strip, or the largest 16:9 one the
    // screen can hold with the window's frame; the window is centred. A window that is not
    // shown yet is fitted and centred again once the window manager has framed it. A shown
    // window keeps the size and place it has as long as it still fits its screen.
    void Fit();
    // Puts a window that is not shown yet back at a remembered place, when it lies whole on
    // one of the screens there are now; false, and nothing changed, when it does not.
    bool Restore(const Place& place);
    // Where the window is now, in the terms of Restore.
    Place Current() const;
    // Whether the window is where and as large as the fit layout puts it on its screen.
    bool AtFittedPlace() const;
    // Whether the window's frame covers its screen's whole work area, as a maximised or full
    // screen window does.
    bool CoversScreen() const;
    // Whether the desktop lets a program place its windows (a Wayland compositor does not).
    static bool CanPlace();
    // Call from the window's show and move events.
    void Shown();
    void Moved();

private:
    void Centre();
    // Where Centre puts the window's frame.
    QPoint CentredFrame() const;
    // The largest client area the window's screen can hold with the window's frame.
    QSize Room() const;
    // Whether the window still lies whole on its screen.
    bool FitsScreen() const;

    QWidget& m_window;
    bool m_centreWhenFramed = false;
    bool m_restored = false; // at a remembered place: framing does not move it
};
