#pragma once
// The video renderer's window without hardware GL: paints the newest frame as large as the
// widget holds with its proportions kept (black around it), straight into the window's
// backing store when the sizes match, smoothly scaled otherwise; and the raster writes it does
// that with.

#include "platform/media/FrameMailbox.h"
#include "platform/media/ScaleUp.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

class QPainter;

namespace platform::media {

// Puts a frame straight into the 32-bit raster buffer a QPainter paints on (the window's
// backing store): a 32-bit frame is copied as it is, a 24-bit or YUYV one converted as it is
// copied; one pass, on the painting thread. QPainter::drawImage would convert into a scratch
// line and copy again, fanned out to the pool threads for a frame this large.
class RasterBlit {
public:
    // The frame at the painter's origin, unscaled, inside the painter's system clip. False,
    // having written nothing, where the painter's device is not a plain 32-bit image that
    // this can write (then drawImage must do it).
    static bool frame(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                      FramePixels format);
    // Where a frame of `size` at the painter's origin goes in the painter's device, for a
    // decoder to write all of it there itself: its first pixel, with the device's row stride
    // in `stride`. Null where the painter may not write the whole frame (its device is not a
    // plain 32-bit image, or the system clip leaves out some of it).
    static uint8_t* wholeFrame(QPainter& painter, QSize size, int& stride);
    // A 32-bit B, G, R, x frame, or a YUYV one where `up` enlarges it, scaled, filtered, into
    // `target` (in the painter's logical coordinates) in one pass, inside the painter's system
    // clip; enlarged with `up` where it applies. False, having written nothing, where the
    // device is not a plain 32-bit image at one device pixel per pixel, or for a YUYV frame
    // that `up` does not enlarge.
    static bool scaled(QPainter& painter, const uint8_t* pixels, int stride, QSize size,
                       FramePixels format, const QRect& target, ScaleUp& up);
};

class VideoWindowWidget : public QWidget {
public:
    explicit VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paintAsItIs(QPainter& painter, const ShownFrame::View& frame);
    void paintScaled(QPainter& painter, const ShownFrame::View& frame, const QRect& target);

    ShownFrame m_frame;
    QImage m_argb;   // the frame in 32 bits, where it cannot go into the window as it is
    QImage m_scaled; // and scaled to the screen pixels it covers
    ScaleUp m_up;
};

} // namespace platform::media
