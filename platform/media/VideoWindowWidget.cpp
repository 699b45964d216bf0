#include "platform/media/VideoWindowWidget.h"

#include "platform/media/RasterBlit.h"

#include <QPainter>
#include <libyuv/convert_argb.h>

namespace platform::media {

VideoWindowWidget::VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox)
    : m_frame(std::move(mailbox), this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool VideoWindowWidget::event(QEvent* event) {
    if (!m_frame.take(event))
        return QWidget::event(event);
    update();
    return true;
}

void VideoWindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ShownFrame::View frame(m_frame);
    if (!frame) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (frame.size() != size() ||
        !RasterBlit::rgb888(painter, frame.pixels(), frame.stride(), frame.size()))
        paintScaled(painter, frame);
}

void VideoWindowWidget::paintScaled(QPainter& painter, const ShownFrame::View& frame) {
    // Qt scales 32-bit pixels in one pass of its own; from 24-bit it takes its slow path.
    if (m_scaled.size() != frame.size())
        m_scaled = QImage(frame.size(), QImage::Format_RGB32);
    libyuv::RAWToARGB(frame.pixels(), frame.stride(), m_scaled.bits(),
                      static_cast<int>(m_scaled.bytesPerLine()), frame.size().width(),
                      frame.size().height());
    painter.drawImage(rect(), m_scaled);
}

} // namespace platform::media
