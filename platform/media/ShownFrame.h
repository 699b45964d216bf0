#pragma once
// What a video window shows: the newest frame taken from the mailbox when it says one came,
// kept for repaints, and mapped for reading while it is painted.

#include "platform/media/FrameMailbox.h"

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

    // The shown frame's packed pixels (24-bit R, G, B or 32-bit B, G, R, x), mapped while the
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
        bool bgrx() const { return m_bgrx; }

    private:
        std::optional<base::GstBufferMapping> m_mapping;
        int m_stride = 0;
        bool m_bgrx = false;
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
