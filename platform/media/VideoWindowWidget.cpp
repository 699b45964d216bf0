#include "platform/media/VideoWindowWidget.h"

#include "platform/media/FrameFit.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cstring>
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

// Rows of YUYV from pixel `x` on into 32-bit words: a first pixel at an odd column shares its
// pair's colour with the pixel before it, which is not written.
void yuy2Rows(const uint8_t* src, int stride, int x, uint8_t* dst, int dstStride, int width,
              int height) {
    const uint8_t* pair = src + 4 * static_cast<qsizetype>(x / 2);
    if (x % 2 != 0) {
        for (int y = 0; y < height; ++y) {
            uint32_t both[2];
            libyuv::YUY2ToARGB(pair + static_cast<qsizetype>(y) * stride, stride,
                               reinterpret_cast<uint8_t*>(both), 8, 2, 1);
            std::memcpy(dst + static_cast<qsizetype>(y) * dstStride, &both[1], 4);
        }
        pair += 4;
        dst += 4;
        --width;
    }
    if (width > 0)
        libyuv::YUY2ToARGB(pair, stride, dst, dstStride, width, height);
}

} // namespace

uint8_t* RasterBlit::wholeFrame(QPainter& painter, QSize size, int& stride) {
    QImage* target = rasterTarget(painter);
    const QTransform toDevice = painter.deviceTransform();
    if (!target || size.isEmpty() || toDevice.type() > QTransform::TxTranslate)
        return nullptr;
    const QRect frame(QPoint(qRound(toDevice.dx()), qRound(toDevice.dy())), size);
    if (!(QRegion(frame) - writable(painter, *target, frame)).isEmpty())
        return nullptr;
    stride = static_cast<int>(target->bytesPerLine());
    return target->bits() + static_cast<qsizetype>(frame.y()) * target->bytesPerLine() +
           4 * static_cast<qsizetype>(frame.x());
}

bool RasterBlit::frame(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                       FramePixels format) {
    QImage* target = rasterTarget(painter);
    const QTransform toDevice = painter.deviceTransform();
    if (!target || !pixels || toDevice.type() > QTransform::TxTranslate ||
        format == FramePixels::Jpeg)
        return false;
    const QPoint origin(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRegion region = writable(painter, *target, QRect(origin, size));
    const qsizetype targetStride = target->bytesPerLine();
    const int dstStride = static_cast<int>(targetStride);
    uint8_t* bits = target->bits();
    for (const QRect& r : region) {
        const QPoint from = r.topLeft() - origin;
        const uint8_t* row = pixels + static_cast<qsizetype>(from.y()) * stride;
        uint8_t* dst = bits + static_cast<qsizetype>(r.y()) * targetStride + 4 * r.x();
        // libyuv's RAW is R, G, B in memory; its ARGB is the little-endian 0xAARRGGBB word,
        // with the opaque alpha every frame of ours carries.
        switch (format) {
        case FramePixels::Bgrx:
            libyuv::ARGBCopy(row + 4 * from.x(), stride, dst, dstStride, r.width(), r.height());
            break;
        case FramePixels::Rgb:
            libyuv::RAWToARGB(row + 3 * from.x(), stride, dst, dstStride, r.width(), r.height());
            break;
        case FramePixels::Yuy2:
            yuy2Rows(row, stride, from.x(), dst, dstStride, r.width(), r.height());
            break;
        case FramePixels::Jpeg:
            break; // refused above
        }
    }
    return true;
}

bool RasterBlit::scaled(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                        FramePixels format, const QRect& target, ScaleUp& up) {
    QImage* image = rasterTarget(painter);
    const QTransform toDevice = painter.deviceTransform();
    if (!image || !pixels || size.isEmpty() || target.isEmpty() ||
        toDevice.type() > QTransform::TxTranslate ||
        (format != FramePixels::Bgrx && format != FramePixels::Yuy2) ||
        (format == FramePixels::Yuy2 && !ScaleUp::applies(size, target.size())))
        return false;
    const ScaleUp::Source source =
        format == FramePixels::Yuy2 ? ScaleUp::Source::Yuy2 : ScaleUp::Source::Bgrx;
    const QRect frame = target.translated(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const qsizetype imageStride = image->bytesPerLine();
    uint8_t* topLeft = image->bits() + static_cast<qsizetype>(frame.y()) * imageStride +
                       4 * static_cast<qsizetype>(frame.x());
    for (const QRect& r : writable(painter, *image, frame)) {
        // Each rectangle of the clip is the same scale cut to that rectangle: no seams.
        const QRect inFrame = r.translated(-frame.topLeft());
        if (up.scale(pixels, stride, size, frame.size(), inFrame,
                     image->bits() + static_cast<qsizetype>(r.y()) * imageStride + 4 * r.x(),
                     static_cast<int>(imageStride), source))
            continue;
        if (source == ScaleUp::Source::Yuy2)
            continue; // applies() said it would: not reached
        libyuv::ARGBScaleClip(pixels, stride, size.width(), size.height(), topLeft,
                              static_cast<int>(imageStride), frame.width(), frame.height(),
                              inFrame.x(), inFrame.y(), inFrame.width(), inFrame.height(),
                              libyuv::kFilterBilinear);
    }
    return true;
}

// Painted now, not on a second trip through the event loop: a frame's latency is the one
// queued call that brings it.
VideoWindowWidget::VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox)
    : m_frame(std::move(mailbox), this, [this] { repaint(); }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoWindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ShownFrame::View frame(m_frame);
    if (!frame) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // A window of another shape than the frame shows it whole, letters keeping their shape.
    const QRect target = fitFrame(frame.size(), size());
    if (target != rect()) {
        const QRegion bars = QRegion(rect()).subtracted(target);
        for (const QRect& bar : bars)
            painter.fillRect(bar, Qt::black);
    }
    if (target.size() == frame.size()) {
        painter.translate(target.topLeft());
        if (paintAsItIs(painter, frame))
            return;
        painter.resetTransform();
    }
    paintScaled(painter, frame, target);
}

bool VideoWindowWidget::paintAsItIs(QPainter& painter, const ShownFrame::View& frame) {
    if (frame.pixelsAre() != FramePixels::Jpeg)
        return RasterBlit::frame(painter, frame.pixels(), frame.stride(), frame.size(),
                                 frame.pixelsAre());
    // A new frame repaints all of it: decoded straight into the window's buffer, no copy. A
    // part of the window (uncovered, or under a notice) takes the decoded frame's part.
    int stride = 0;
    if (uint8_t* bits = RasterBlit::wholeFrame(painter, frame.size(), stride)) {
        frame.decode(bits, stride);
        return true;
    }
    const QImage argb = frame.rgb32(m_argb);
    return !argb.isNull() &&
           RasterBlit::frame(painter, argb.constBits(), static_cast<int>(argb.bytesPerLine()),
                             frame.size(), FramePixels::Bgrx);
}

void VideoWindowWidget::paintScaled(QPainter& painter, const ShownFrame::View& frame,
                                    const QRect& target) {
    // Straight from the frame into the window's buffer where it can: one pass.
    const bool onePixel = devicePixelRatioF() == 1.0;
    if (onePixel && RasterBlit::scaled(painter, frame.pixels(), frame.stride(), frame.size(),
                                       frame.pixelsAre(), target, m_up))
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // A 32-bit frame is scaled as it is; another goes to 32 bits first. A JPEG one is decoded,
    // smaller where it is shown smaller.
    QImage argb = frame.rgb32(m_argb, pixels);
    if (argb.isNull())
        return;
    const QSize frameSize = argb.size();
    if (onePixel && !frame.bgrx() &&
        RasterBlit::scaled(painter, argb.constBits(), static_cast<int>(argb.bytesPerLine()),
                           frameSize, FramePixels::Bgrx, target, m_up))
        return;
    // Scaled at the screen's own pixels, filtered: a reader needs smooth letters, not blocks
    // of pixels, at any factor. One SIMD pass, cheaper than Qt's smooth transform.
    if (pixels == frameSize) {
        argb.setDevicePixelRatio(ratio);
        painter.drawImage(target.topLeft(), argb);
        return;
    }
    if (m_scaled.size() != pixels)
        m_scaled = QImage(pixels, QImage::Format_RGB32);
    libyuv::ARGBScale(argb.constBits(), static_cast<int>(argb.bytesPerLine()), frameSize.width(),
                      frameSize.height(), m_scaled.bits(),
                      static_cast<int>(m_scaled.bytesPerLine()), pixels.width(), pixels.height(),
                      libyuv::kFilterBilinear);
    m_scaled.setDevicePixelRatio(ratio);
    painter.drawImage(target.topLeft(), m_scaled);
}

} // namespace platform::media
