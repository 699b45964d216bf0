#include "app/WindowMemory.h"

#include "app/Announcer.h"
#include "capture/CaptureProfile.h"

#include <QCoreApplication>
#include <QWidget>

#include <limits>
#include <utility>

namespace {

// How long a window must stay put before its new size and place are written: a drag is
// saved once, when it ends, not at every pixel.
constexpr int kRememberAfterMs = 500;
// The profile's keys for the window: its client area's size and top-left corner on the
// desktop, outside full screen and maximised, and whether it is maximised.
constexpr const char* kWidthKey = "Width";
constexpr const char* kHeightKey = "Height";
constexpr const char* kLeftKey = "Left";
constexpr const char* kTopKey = "Top";
constexpr const char* kMaximizedKey = "Maximized";
constexpr const char* kFullScreenKey = "FullScreen";
// No key, or no number in it.
constexpr int kNoValue = std::numeric_limits<int>::min();

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

WindowMemory::WindowMemory(QWidget& window, WindowPlacement& placement, const bool& isMax,
                           std::function<QString()> profilePath)
    : m_window(window), m_placement(placement), m_isMax(isMax),
      m_profilePath(std::move(profilePath)),
      m_viewerSaver(CaptureProfile::kViewerSection, "tavelin.window") {
    m_rememberTimer.setSingleShot(true);
    m_rememberTimer.setInterval(kRememberAfterMs);
    QObject::connect(&m_rememberTimer, &QTimer::timeout, &m_window, [this] { Remember(); });
}

WindowMemory::~WindowMemory() {
    if (m_rememberTimer.isActive()) // a window ended without the modal run's end
        Remember();
}

WindowMemory::Kept WindowMemory::Restore(const CaptureProfile& viewer) {
    const int width = viewer.readInt(kWidthKey, kNoValue);
    const int height = viewer.readInt(kHeightKey, kNoValue);
    if (width != kNoValue && height != kNoValue) {
        WindowPlacement::Place place{QSize(width, height), std::nullopt};
        const int left = viewer.readInt(kLeftKey, kNoValue);
        const int top = viewer.readInt(kTopKey, kNoValue);
        // Without a place, or where the desktop places windows itself, the size alone.
        if (left != kNoValue && top != kNoValue && WindowPlacement::CanPlace())
            place.position = QPoint(left, top);
        m_savedPlace = place;
        if (m_placement.Restore(place)) {
            m_normalPlace = place;
            m_normalGeometry = m_window.geometry(); // the way back from full screen
        }
    }
    m_savedMaximised = viewer.readInt(kMaximizedKey, 0) == 1;
    m_savedFullScreen = viewer.readInt(kFullScreenKey, 0) == 1;
    return {m_savedMaximised, m_savedFullScreen};
}

void WindowMemory::Remember() {
    m_rememberTimer.stop();
    TakeNormalPlace(m_window.windowState());
    bool changed = false;
    // The fit layout's place needs no keeping; a place kept for another screen stays kept.
    if (m_normalPlace && m_normalPlace != m_savedPlace && !m_atFittedPlace) {
        m_viewerSaver.writeInt(kWidthKey, m_normalPlace->size.width());
        m_viewerSaver.writeInt(kHeightKey, m_normalPlace->size.height());
        if (m_normalPlace->position) {
            m_viewerSaver.writeInt(kLeftKey, m_normalPlace->position->x());
            m_viewerSaver.writeInt(kTopKey, m_normalPlace->position->y());
        }
        m_savedPlace = m_normalPlace; // kept by the saver until it is written
        changed = true;
    }
    if (m_isMax != m_savedMaximised) {
        m_viewerSaver.writeInt(kMaximizedKey, m_isMax ? 1 : 0);
        m_savedMaximised = m_isMax;
        changed = true;
    }
    if (changed)
        m_viewerSaver.save(m_profilePath());
}

void WindowMemory::Moved() {
    if (!m_window.isVisible())
        return;
    TakeNormalPlace(m_window.windowState());
    m_rememberTimer.start();
}

void WindowMemory::Resized() {
    if (m_backFromFullScreen && m_window.windowState() == Qt::WindowNoState) {
        // This size may be the window system's, not the one the window had: the place is
        // taken once it has been mended.
        m_backFromFullScreen = false;
        QTimer::singleShot(0, &m_window, [this] { KeepNormalSize(); });
    } else if (m_window.isVisible()) {
        TakeNormalPlace(m_window.windowState());
    }
    if (m_window.isVisible())
        m_rememberTimer.start();
}

void WindowMemory::StateChanged(Qt::WindowStates oldStates) {
    // The window may still be at its normal place when it hears that it is leaving it.
    TakeNormalPlace(oldStates);
    const Qt::WindowStates states = m_window.windowState();
    m_backFromFullScreen = states == Qt::WindowNoState && oldStates.testFlag(Qt::WindowFullScreen);
    // A minimised window keeps its full-screen flag: only real changes of a shown window.
    if (!states.testFlag(Qt::WindowMinimized)) {
        SayFullScreen(states.testFlag(Qt::WindowFullScreen));
        RememberFullScreen(states.testFlag(Qt::WindowFullScreen));
    }
    if (m_window.isVisible())
        m_rememberTimer.start();
}

void WindowMemory::TakeNormalPlace(Qt::WindowStates states) {
    if (!m_window.isVisible() || (states & kNotNormal) != Qt::WindowStates() ||
        m_placement.CoversScreen())
        return;
    m_normalPlace = m_placement.Current();
    m_atFittedPlace = m_placement.AtFittedPlace();
}

void WindowMemory::KeepNormalSize() {
    // On Wayland, when the compositor's "any size" after full screen comes late, Qt's plugin
    // gives the window back the size it had less the frame that Qt draws round it: the
    // picture would no longer be the design's size.
    if (!WindowPlacement::CanPlace() && m_normalPlace &&
        m_window.windowState() == Qt::WindowNoState && m_window.size() != m_normalPlace->size)
        m_window.resize(m_normalPlace->size);
    else
        TakeNormalPlace(m_window.windowState());
}

void WindowMemory::ToggleFullScreen() {
    if (m_window.isFullScreen()) {
        if (m_isMax) {
            m_window.showMaximized();
            return;
        }
        m_window.showNormal();
        // Not every X11 window manager puts the window back where it was. A Wayland
        // compositor does, and a size set before its answer to the state change arrives
        // leaves the window's new buffer unpainted under the strip.
        if (m_normalGeometry.isValid() && WindowPlacement::CanPlace())
            m_window.setGeometry(m_normalGeometry);
        return;
    }
    if (!m_isMax)
        m_normalGeometry = m_window.geometry();
    m_window.showFullScreen(); // the strip stays at the top, over the larger picture area
}

void WindowMemory::SayFullScreen(bool on) {
    if (on == m_spokenFullScreen)
        return;
    m_spokenFullScreen = on;
    if (m_window.isVisible())
        Announcer::Say(on ? QCoreApplication::translate("CpreviewDlg", "Full screen")
                          : QCoreApplication::translate("CpreviewDlg", "Full screen off"));
}

void WindowMemory::RememberFullScreen(bool on) {
    if (on == m_savedFullScreen)
        return;
    m_savedFullScreen = on; // kept by the saver until it is written
    m_viewerSaver.writeInt(kFullScreenKey, on ? 1 : 0);
    m_viewerSaver.save(m_profilePath());
}
