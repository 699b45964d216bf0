#include "platform/media/VideoWindowWidget.h"

#include <QImage>
#include <QPainter>
#include <gst/video/video.h>

namespace platform::media {

VideoWindowWidget::VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox)
    : m_mailbox(std::move(mailbox)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_mailbox->attach(this);
}

VideoWindowWidget::~VideoWindowWidget() {
    m_mailbox->detach(this);
}

bool VideoWindowWidget::event(QEvent* event) {
    if (event->type() != FrameMailbox::kFrameEvent)
        return QWidget::event(event);
    if (GstSamplePtr sample = m_mailbox->newest())
        m_shown = std::move(sample);
    update();
    return true;
}

void VideoWindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GstVideoInfo info;
    GstBuffer* buffer = m_shown ? gst_sample_get_buffer(m_shown.get()) : nullptr;
    GstCaps* caps = m_shown ? gst_sample_get_caps(m_shown.get()) : nullptr;
    GstMapInfo map;
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
        !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Wraps the mapped frame: no copy; it lives until the buffer is unmapped below.
    const QImage frame(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                       GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB888);
    painter.drawImage(rect(), frame);
    painter.end();
    gst_buffer_unmap(buffer, &map);
}

} // namespace platform::media
