#include "app/WindowPlacement.h"

#include "app/ClientLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// Long enough for any window manager to have put its frame on the newly mapped window.
constexpr int kFrameWaitMs = 3000;

// Whether the rectangle at (left, top) of this size lies whole inside `area`. Counted in 64
// bits: the numbers come from a file anyone can edit.
bool LiesInside(qint64 left, qint64 top, QSize size, const QRect& area) {
    return left >= area.left() && top >= area.top() &&
           left + size.width() <= qint64(area.left()) + area.width() &&
           top + size.height() <= qint64(area.top()) + area.height();
}

} // namespace

void WindowPlacement::Fit() {
    if (m_window.isVisible() && (m_restored || !m_centreWhenFramed) && FitsScreen()) {
        // Shown and framed: the user's size and place are kept, unless the screen lost room.
        return;
    }
    m_restored = false;
    m_window.resize(ClientLayout::fitClientSize(Room()));
    Centre();
    // Before the first show the frame is not known yet; centre again once it is. A visible
    // window already has its frame, and a later drag must not snap it back.
    m_centreWhenFramed = !m_window.isVisible();
}

bool WindowPlacement::Restore(const Place& place) {
    if (m_window.isVisible() || place.size.width() < kMinimumSize.width() ||
        place.size.height() < kMinimumSize.height())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto fits = [&](const QScreen* screen) {
        const QRect area = screen->availableGeometry();
        if (place.position)
            return LiesInside(place.position->x(), place.position->y(), place.size, area);
        return place.size.width() <= area.width() && place.size.height() <= area.height();
    };
    if (std::none_of(screens.begin(), screens.end(), fits))
        return false;
    if (place.position) {
        m_window.setGeometry(QRect(*place.position, place.size));
        m_centreWhenFramed = false;
    } else {
        // The compositor places the window; only its size is the program's.
        m_window.resize(place.size);
        Centre();
        m_centreWhenFramed = true;
    }
    m_restored = true;
    return true;
}

WindowPlacement::Place WindowPlacement::Current() const {
    const QRect client = m_window.geometry();
    Place place{client.size(), std::nullopt};
    if (CanPlace())
        place.position = client.topLeft();
    return place;
}

bool WindowPlacement::CanPlace() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
        // Now that the frame is known, the room for the client area is too; a remembered
        // size is the user's.
        if (!m_restored)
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

bool WindowPlacement::FitsScreen() const {
    const QScreen* target = m_window.screen();
    if (target == nullptr)
        return true;
    const QRect available = target->availableGeometry();
    const QRect client = m_window.geometry();
    if (!CanPlace())
        return client.width() <= available.width() && client.height() <= available.height();
    return LiesInside(client.left(), client.top(), client.size(), available);
}

bool WindowPlacement::CoversScreen() const {
    const QScreen* target = m_window.screen();
    if (target == nullptr)
        return false;
    const QSize available = target->availableGeometry().size();
    const QSize frame = m_window.frameGeometry().size();
    return frame.width() >= available.width() && frame.height() >= available.height();
}

bool WindowPlacement::AtFittedPlace() const {
    if (m_window.size() != ClientLayout::fitClientSize(Room()))
        return false;
    if (!CanPlace())
        return true;
    // Centred before the frame was known, the frame lies off by half its own size.
    const QSize slack = (m_window.frameGeometry().size() - m_window.size()) / 2 + QSize(1, 1);
    const QPoint offset = m_window.frameGeometry().topLeft() - CentredFrame();
    return std::abs(offset.x()) <= slack.width() && std::abs(offset.y()) <= slack.height();
}

void WindowPlacement::Centre() {
    if (m_window.screen() != nullptr)
        m_window.move(CentredFrame());
}

QPoint WindowPlacement::CentredFrame() const {
    const QScreen* target = m_window.screen();
    if (target == nullptr)
        return m_window.frameGeometry().topLeft();
    const QRect available = target->availableGeometry();
    QRect frame(QPoint(0, 0), m_window.frameGeometry().size());
    frame.moveCenter(available.center());
    // Larger than the screen: keep the title bar reachable.
    return {std::max(frame.left(), available.left()), std::max(frame.top(), available.top())};
}
