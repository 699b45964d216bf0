#pragma once
// Where a frame lies in a window of another shape: scaled to fit with its proportions kept,
// centred; what is left of the window around it is black.

#include <QRect>
#include <QSize>

namespace platform::media {

// The largest rectangle of the frame's shape inside the window, centred. Empty when either
// is empty.
inline QRect fitFrame(QSize frame, QSize window) {
    if (frame.isEmpty() || window.isEmpty())
        return {};
    const QSize fitted = frame.scaled(window, Qt::KeepAspectRatio);
    return QRect(
        QPoint((window.width() - fitted.width()) / 2, (window.height() - fitted.height()) / 2),
        fitted);
}

} // namespace platform::media
