#include "platform/media/ShownFrame.h"

#include <gst/video/video.h>

namespace platform::media {

ShownFrame::ShownFrame(std::shared_ptr<FrameMailbox> mailbox, QObject* window,
                       std::function<void()> repaint)
    : m_mailbox(std::move(mailbox)), m_window(window), m_repaint(std::move(repaint)) {
    m_mailbox->attach(m_window, [this] { take(); });
}

ShownFrame::~ShownFrame() {
    m_mailbox->detach(m_window);
}

void ShownFrame::take() {
    if (base::GstSamplePtr sample = m_mailbox->newest())
        m_shown = std::move(sample);
    m_repaint();
}

ShownFrame::View::View(const ShownFrame& frame) {
    GstSample* sample = frame.m_shown.get();
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return;
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    if (format != GST_VIDEO_FORMAT_RGB && format != GST_VIDEO_FORMAT_BGRx)
        return;
    m_bgrx = format == GST_VIDEO_FORMAT_BGRx;
    m_mapping.emplace(gst_sample_get_buffer(sample), GST_MAP_READ);
    if (m_mapping->ok() && m_mapping->size() < GST_VIDEO_INFO_SIZE(&info))
        m_mapping.reset(); // a frame shorter than its caps is not read
    m_stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    m_size = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
}

} // namespace platform::media
