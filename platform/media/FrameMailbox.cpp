#include "platform/media/FrameMailbox.h"

#include <QMetaObject>
#include <QObject>
#include <gst/video/video.h>
#include <libyuv/convert_argb.h>

namespace platform::media {

void FrameMailbox::store(base::GstSamplePtr sample) {
    base::GstSamplePtr old;
    const std::lock_guard lock(m_mutex);
    ++m_stored;
    m_dropped += m_repaintPending; // the frame waiting to be painted never will be
    old = std::exchange(m_newest, std::move(sample));
    if (m_window && !m_repaintPending) {
        m_repaintPending = true;
        QMetaObject::invokeMethod(m_window, m_arrived, Qt::QueuedConnection);
    }
}

base::GstSamplePtr FrameMailbox::newest() {
    const std::lock_guard lock(m_mutex);
    m_repaintPending = false;
    return base::GstSamplePtr(m_newest ? gst_sample_ref(m_newest.get()) : nullptr);
}

void FrameMailbox::attach(QObject* window, std::function<void()> arrived) {
    const std::lock_guard lock(m_mutex);
    m_window = window;
    m_arrived = std::move(arrived);
    m_repaintPending = false;
}

void FrameMailbox::detach(QObject* window) {
    const std::lock_guard lock(m_mutex);
    if (m_window == window) {
        m_window = nullptr;
        m_arrived = nullptr;
    }
}

void FrameMailbox::unreadable() {
    const std::lock_guard lock(m_mutex);
    ++m_unread;
}

uint64_t FrameMailbox::stored() const {
    const std::lock_guard lock(m_mutex);
    return m_stored;
}

uint64_t FrameMailbox::dropped() const {
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

uint64_t FrameMailbox::unread() const {
    const std::lock_guard lock(m_mutex);
    return m_unread;
}

ShownFrame::ShownFrame(std::shared_ptr<FrameMailbox> mailbox, QObject* window,
                       std::function<void()> repaint)
    : m_mailbox(std::move(mailbox)), m_window(window), m_repaint(std::move(repaint)) {
    m_mailbox->attach(m_window, [this] { take(); });
}

ShownFrame::~ShownFrame() {
    m_mailbox->detach(m_window);
}

void ShownFrame::take() {
    if (base::GstSamplePtr sample = m_mailbox->newest()) {
        m_shown = std::move(sample);
        m_unreadCounted = false;
    }
    m_repaint();
}

ShownFrame::View::View(const ShownFrame& frame) : m_frame(&frame) {
    GstSample* sample = frame.m_shown.get();
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    if (const JpegCaps jpeg = jpegCaps(caps); jpeg.jpeg) {
        if (!jpeg.sized())
            return;
        m_pixels = FramePixels::Jpeg;
        m_size = QSize(jpeg.width, jpeg.height);
        m_mapping.emplace(gst_sample_get_buffer(sample), GST_MAP_READ);
        if (m_mapping->ok() && m_mapping->size() == 0)
            m_mapping.reset();
        return;
    }
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return;
    switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_RGB:
        m_pixels = FramePixels::Rgb;
        break;
    case GST_VIDEO_FORMAT_BGRx:
        m_pixels = FramePixels::Bgrx;
        break;
    case GST_VIDEO_FORMAT_YUY2:
        m_pixels = FramePixels::Yuy2;
        break;
    default:
        return;
    }
    m_stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    m_size = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    m_mapping.emplace(gst_sample_get_buffer(sample), GST_MAP_READ);
    // A frame shorter than its caps, or with rows too short for its pixels, is not read.
    if (m_mapping->ok() && (m_mapping->size() < GST_VIDEO_INFO_SIZE(&info) ||
                            m_stride < minimumStride(m_pixels, m_size.width())))
        m_mapping.reset();
}

bool ShownFrame::View::decode(uint8_t* bgrx, int stride) const {
    return decode(bgrx, stride, m_size);
}

bool ShownFrame::View::decode(uint8_t* bgrx, int stride, QSize scaled) const {
    if (!*this || m_pixels != FramePixels::Jpeg)
        return false;
    const JpegToRgb::Result r = m_frame->m_jpeg.decodeSmaller(
        pixels(), bytes(), m_size.width(), m_size.height(), {scaled.width(), scaled.height()}, bgrx,
        stride, JpegToRgb::Pixels::Bgrx);
    if (r == JpegToRgb::Result::Ok || r == JpegToRgb::Result::Damaged)
        return true;
    if (!m_frame->m_unreadCounted) {
        m_frame->m_unreadCounted = true;
        m_frame->m_mailbox->unreadable();
    }
    return false;
}

QImage ShownFrame::View::rgb32(QImage& scratch, QSize atLeast) const {
    if (!*this || m_size.isEmpty())
        return {};
    if (m_pixels == FramePixels::Bgrx)
        return QImage(pixels(), m_size.width(), m_size.height(), m_stride, QImage::Format_RGB32);
    QSize size = m_size;
    if (m_pixels == FramePixels::Jpeg && !atLeast.isEmpty()) {
        const JpegToRgb::Size s = JpegToRgb::smallerSize(m_size.width(), m_size.height(),
                                                         {atLeast.width(), atLeast.height()});
        size = QSize(s.width, s.height);
    }
    if (scratch.size() != size || scratch.format() != QImage::Format_RGB32)
        scratch = QImage(size, QImage::Format_RGB32);
    if (scratch.isNull())
        return {};
    const int stride = static_cast<int>(scratch.bytesPerLine());
    if (m_pixels == FramePixels::Jpeg)
        return decode(scratch.bits(), stride, size) ? scratch : QImage();
    // libyuv's RAW is R, G, B in memory; its ARGB is the little-endian 0xAARRGGBB word.
    const int done = m_pixels == FramePixels::Yuy2
                         ? libyuv::YUY2ToARGB(pixels(), m_stride, scratch.bits(), stride,
                                              m_size.width(), m_size.height())
                         : libyuv::RAWToARGB(pixels(), m_stride, scratch.bits(), stride,
                                             m_size.width(), m_size.height());
    return done == 0 ? scratch : QImage();
}

} // namespace platform::media
