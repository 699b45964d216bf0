#pragma once
// Keeps the main window's normal size and place, its maximised state and full screen in the
// profile, takes them back at the next start, and leaves and enters full screen.

#include "app/WindowPlacement.h"
#include "capture/ProfileSaver.h"

#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class CaptureProfile;
class QWidget;

class WindowMemory {
public:
    // What the profile asks the window to come back to.
    struct Kept {
        bool maximised = false;
        bool fullScreen = false;
    };

    // `isMax` is the window's own maximised flag; `profilePath` names the profile to write.
    WindowMemory(QWidget& window, WindowPlacement& placement, const bool& isMax,
                 std::function<QString()> profilePath);
    ~WindowMemory(); // a move or resize not yet written is written
    WindowMemory(const WindowMemory&) = delete;
    WindowMemory& operator=(const WindowMemory&) = delete;

    // Before the window is shown: puts it back at its remembered normal place where that
    // still lies on a screen, and says which states the window was in.
    Kept Restore(const CaptureProfile& viewer);
    // Writes what changed: at once, and a moment after a move or resize has ended.
    void Remember();
    // From the window's events, after its own handling.
    void Moved();
    void Resized();
    void StateChanged(Qt::WindowStates oldStates);
    // Full screen, or back to the normal or maximised window it was before.
    void ToggleFullScreen();

private:
    // Notes the window's place as its normal one when the window is shown in the normal
    // state `states` and does not cover its screen. A maximised or full-screen rectangle
    // shows up in the normal state on the way in and out of those states (some window
    // managers send the geometry before the state, and the way back sends the state before
    // the geometry): it is never the user's size.
    void TakeNormalPlace(Qt::WindowStates states);
    // Back from full screen, the window's normal size where the window system changed it.
    void KeepNormalSize();
    void RememberFullScreen(bool on);
    // Tells a screen reader that full screen began or ended.
    void SayFullScreen(bool on);

    QWidget& m_window;
    WindowPlacement& m_placement;
    const bool& m_isMax;
    std::function<QString()> m_profilePath;
    QRect m_normalGeometry;            // of the window before it went full screen
    bool m_backFromFullScreen = false; // until its first resize in the normal state
    bool m_savedFullScreen = false;    // what the profile says, so that only changes are written
    bool m_spokenFullScreen = false;
    std::optional<WindowPlacement::Place> m_normalPlace; // of the shown window, when normal
    std::optional<WindowPlacement::Place> m_savedPlace;  // what the profile says
    bool m_atFittedPlace = false; // m_normalPlace is where the fit layout puts the window
    bool m_savedMaximised = false;
    QTimer m_rememberTimer; // restarted by each move and resize: runs out when they end
    ProfileSaver m_viewerSaver;
};
