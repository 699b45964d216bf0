#pragma once
// What a video window shows: the newest frame taken from the mailbox when it says one came,
// kept for repaints, and mapped for reading while it is painted.

#include "platform/media/FrameMailbox.h"
#include "platform/media/FramePixels.h"
#include "platform/media/JpegToRgb.h"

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

    // The shown frame's pixels (24-bit R, G, B, 32-bit B, G, R, x, YUYV or a JPEG picture),
    // mapped while the view lives.
    class View {
    public:
        explicit View(const ShownFrame& frame);
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        explicit operator bool() const { return m_mapping && m_mapping->ok(); }
        const uint8_t* pixels() const { return m_mapping->data(); }
        size_t bytes() const { return m_mapping->size(); }
        int stride() const { return m_stride; }
        QSize size() const { return m_size; }
        FramePixels pixelsAre() const { return m_pixels; }
        bool bgrx() const { return m_pixels == FramePixels::Bgrx; }
        // The frame in 32-bit words for a reader that takes no other form: the frame itself
        // when it is in them, else converted into `scratch` (kept for the next frame). A JPEG
        // frame shown smaller than it is comes out decoded smaller, as small as the decoder
        // makes it while it still covers `atLeast`.
        QImage rgb32(QImage& scratch, QSize atLeast = {}) const;
        // A JPEG frame decoded into 32-bit words at `bgrx`, rows `stride` bytes apart; a
        // damaged one as it decodes. False when nothing usable came out: the frame then counts
        // as never shown.
        bool decode(uint8_t* bgrx, int stride) const;

    private:
        bool decode(uint8_t* bgrx, int stride, QSize scaled) const;
        const ShownFrame* m_frame;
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
    // The user-interface thread's decoder for JPEG frames, and whether the shown frame was
    // already counted as one that does not decode: a repaint decodes it again.
    mutable JpegToRgb m_jpeg;
    mutable bool m_unreadCounted = false;
};

} // namespace platform::media
