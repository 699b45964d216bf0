#pragma once
// The newest frame between the streaming thread and the video window: storing replaces the
// frame not yet painted and asks for at most one repaint at a time, by a call queued to the
// window (the way every library thread here reaches the user-interface thread); and what the
// window shows, the newest frame taken when the mailbox says one came, kept for repaints and
// mapped for reading while it is painted.

#include "platform/base/GstHandles.h"
#include "platform/media/FramePixels.h"
#include "platform/media/JpegToRgb.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace platform::media {

class FrameMailbox {
public:
    // Streaming thread: takes the sample; queues the window's `arrived` unless one waits.
    void store(base::GstSamplePtr sample);
    // User-interface thread: a new reference to the newest sample (null when none); the next
    // store asks again.
    base::GstSamplePtr newest();
    // The window to tell, and what to call on its thread when a frame came; under the same
    // lock as store, so nothing is queued to a window that detached (and Qt drops what was
    // queued to a window that is gone).
    void attach(QObject* window, std::function<void()> arrived);
    void detach(QObject* window);

    // User-interface thread: the frame taken last did not decode, so it was never shown.
    void unreadable();

    // Frames handed to the window so far; of them those replaced before they were painted, and
    // those that did not decode where the window decodes them.
    uint64_t stored() const;
    uint64_t dropped() const;
    uint64_t unread() const;

private:
    mutable std::mutex m_mutex;
    base::GstSamplePtr m_newest;
    QObject* m_window = nullptr;
    std::function<void()> m_arrived;
    bool m_repaintPending = false;
    uint64_t m_stored = 0;
    uint64_t m_dropped = 0;
    uint64_t m_unread = 0;
};

// What a video window shows, from its mailbox.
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
