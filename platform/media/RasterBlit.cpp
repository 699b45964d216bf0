#include "platform/media/RasterBlit.h"

#include "platform/media/ScaleUp.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace platform::media {

namespace {

// Formats whose pixels are 0xAARRGGBB words; an opaque frame is valid in each of them.
bool argbWords(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QImage* rasterTarget(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    // A shared image would be copied by bits(): the window would never see the frame.
    if (!argbWords(image->format()) || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    return image;
}

// The device rectangles of `frame` (device coordinates) that the painter may write.
QRegion writable(QPainter& painter, const QImage& target, const QRect& frame) {
    QRegion region(frame.intersected(target.rect()));
    const QRegion clip = painter.paintEngine()->systemClip();
    if (!clip.isEmpty())
        region &= clip;
    return region;
}

} // namespace

bool RasterBlit::frame(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                       bool bgrx) {
    QImage* target = rasterTarget(painter);
    const QTransform toDevice = painter.deviceTransform();
    if (!target || !pixels || toDevice.type() > QTransform::TxTranslate)
        return false;
    const QPoint origin(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRegion region = writable(painter, *target, QRect(origin, size));
    const qsizetype targetStride = target->bytesPerLine();
    uint8_t* bits = target->bits();
    const int bytes = bgrx ? 4 : 3;
    for (const QRect& r : region) {
        const QPoint from = r.topLeft() - origin;
        const uint8_t* src = pixels + static_cast<qsizetype>(from.y()) * stride + bytes * from.x();
        uint8_t* dst = bits + static_cast<qsizetype>(r.y()) * targetStride + 4 * r.x();
        // libyuv's RAW is R, G, B in memory; its ARGB is the little-endian 0xAARRGGBB word,
        // with the opaque alpha every frame of ours carries.
        if (bgrx)
            libyuv::ARGBCopy(src, stride, dst, static_cast<int>(targetStride), r.width(),
                             r.height());
        else
            libyuv::RAWToARGB(src, stride, dst, static_cast<int>(targetStride), r.width(),
                              r.height());
    }
    return true;
}

bool RasterBlit::scaledBgrx(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                            const QRect& target, ScaleUp& up) {
    QImage* image = rasterTarget(painter);
    const QTransform toDevice = painter.deviceTransform();
    if (!image || !pixels || size.isEmpty() || target.isEmpty() ||
        toDevice.type() > QTransform::TxTranslate)
        return false;
    const QRect frame = target.translated(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const qsizetype imageStride = image->bytesPerLine();
    uint8_t* topLeft = image->bits() + static_cast<qsizetype>(frame.y()) * imageStride +
                       4 * static_cast<qsizetype>(frame.x());
    for (const QRect& r : writable(painter, *image, frame)) {
        // Each rectangle of the clip is the same scale cut to that rectangle: no seams.
        const QRect inFrame = r.translated(-frame.topLeft());
        if (up.scale(pixels, stride, size, frame.size(), inFrame,
                     image->bits() + static_cast<qsizetype>(r.y()) * imageStride + 4 * r.x(),
                     static_cast<int>(imageStride)))
            continue;
        libyuv::ARGBScaleClip(pixels, stride, size.width(), size.height(), topLeft,
                              static_cast<int>(imageStride), frame.width(), frame.height(),
                              inFrame.x(), inFrame.y(), inFrame.width(), inFrame.height(),
                              libyuv::kFilterBilinear);
    }
    return true;
}

} // namespace platform::media
