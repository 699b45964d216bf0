#pragma once
// What a video window shows: the newest frame taken from the mailbox when it says one came,
// kept for repaints, and mapped for reading while it is painted.

#include "platform/media/FrameMailbox.h"
#include "platform/media/FramePixels.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::media {

class ShownFrame {
public:
    // `repaint` runs on the window's thread once the newest frame is taken.
    ShownFrame(std::shared_ptr<FrameMailbox> mailbox, QObject* window,
               std::function<void()> repaint);
    ~ShownFrame();
    ShownFrame(const ShownFrame&) = delete;
    ShownFrame& operator=(const ShownFrame&) = delete;

    // The shown frame's pixels (24-bit R, G, B, 32-bit B, G, R, x or YUYV), mapped while the
    // view lives.
    class View {
    public:
        explicit View(const ShownFrame& frame);
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        explicit operator bool() const { return m_mapping && m_mapping->ok(); }
        const uint8_t* pixels() const { return m_mapping->data(); }
        int stride() const { return m_stride; }
        QSize size() const { return m_size; }
        FramePixels pixelsAre() const { return m_pixels; }
        bool bgrx() const { return m_pixels == FramePixels::Bgrx; }
        // The frame in 32-bit words for a reader that takes no other form: the frame itself
        // when it is in them, else converted into `scratch` (kept for the next frame).
        QImage rgb32(QImage& scratch) const;

    private:
        std::optional<base::GstBufferMapping> m_mapping;
        int m_stride = 0;
        FramePixels m_pixels = FramePixels::Rgb;
        QSize m_size;
    };

private:
    void take();

    std::shared_ptr<FrameMailbox> m_mailbox;
    QObject* m_window;
    std::function<void()> m_repaint;
    base::GstSamplePtr m_shown;
};

} // namespace platform::media
