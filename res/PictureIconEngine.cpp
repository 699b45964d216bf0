#include "res/PictureIconEngine.h"

#include "res/Pictures.h"

#include <QPainter>

#include <algorithm>

namespace res {

namespace {

// Unavailable, but still readable for someone who sees little: grey, with a field dark
// enough to stand out from the white strip at 3:1 or more, and its dark text still at 4.5:1
// or more on that field.
QPixmap disabledLook(const QPixmap& picture) {
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = std::max(0, qGray(line[x]) * 78 / 100 - 5);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(picture.devicePixelRatio());
    return out;
}

} // namespace

QSize PictureIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const QSize own = pictureSize(m_id);
    return own.isEmpty() ? QSize() : own.scaled(size, Qt::KeepAspectRatio);
}

QPixmap PictureIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap PictureIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                        qreal scale) {
    // size is in device pixels: render the picture so that it fills it.
    const QSize own = pictureSize(m_id);
    if (own.isEmpty() || size.isEmpty())
        return {};
    const qreal ratio =
        std::min(qreal(size.width()) / own.width(), qreal(size.height()) / own.height());
    QPixmap out = picture(m_id, ratio);
    if (out.isNull())
        return {};
    if (mode == QIcon::Disabled)
        out = disabledLook(out);
    out.setDevicePixelRatio(scale > 0 ? scale : 1.0);
    return out;
}

void PictureIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                              QIcon::State state) {
    const qreal scale = painter->device()->devicePixelRatioF();
    const QPixmap out = scaledPixmap(rect.size() * scale, mode, state, scale);
    if (!out.isNull())
        painter->drawPixmap(rect.topLeft(), out);
}

} // namespace res
