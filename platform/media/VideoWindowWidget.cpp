#include "platform/media/VideoWindowWidget.h"

#include "platform/media/FrameFit.h"
#include "platform/media/RasterBlit.h"

#include <QPainter>
#include <QRegion>
#include <libyuv/scale_argb.h>

namespace platform::media {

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
