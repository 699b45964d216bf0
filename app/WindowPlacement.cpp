#include "app/WindowPlacement.h"

#include "app/ClientLayout.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Long enough for any window manager to have put its frame on the newly mapped window.
constexpr int kFrameWaitMs = 3000;

} // namespace

void WindowPlacement::Fit() {
    m_window.resize(ClientLayout::fitClientSize(Room()));
    Centre();
    // Before the first show the frame is not known yet; centre again once it is. A visible
    // window already has its frame, and a later drag must not snap it back.
    m_centreWhenFramed = !m_window.isVisible();
}

void WindowPlacement::Shown() {
    QTimer::singleShot(kFrameWaitMs, &m_window, [this] { m_centreWhenFramed = false; });
}

void WindowPlacement::Moved() {
    // The frame's size is known only once the window manager has framed the mapped window.
    if (m_centreWhenFramed && m_window.isVisible() &&
        m_window.frameGeometry().size() != m_window.size()) {
        m_centreWhenFramed = false;
        // A window already maximised or on its way to full screen is the window manager's
        // to place: a move now would race its state change and can undo it.
        if (m_window.windowState() != Qt::WindowNoState)
            return;
        // Now that the frame is known, the room for the client area is too.
        m_window.resize(ClientLayout::fitClientSize(Room()));
        Centre();
    }
}

QSize WindowPlacement::Room() const {
    QScreen* target = m_window.screen();
    if (target == nullptr)
        return ClientLayout::kFitClientSize;
    const QSize frame = m_window.frameGeometry().size() - m_window.size();
    return target->availableGeometry().size() - frame;
}

void WindowPlacement::Centre() {
    QScreen* target = m_window.screen();
    if (target == nullptr)
        return;
    const QRect available = target->availableGeometry();
    QRect frame(QPoint(0, 0), m_window.frameGeometry().size());
    frame.moveCenter(available.center());
    // Larger than the screen: keep the title bar reachable.
    m_window.move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}
