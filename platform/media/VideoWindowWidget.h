#pragma once
// The video renderer's window without hardware GL: paints the newest frame as large as the
// widget holds with its proportions kept (black around it), straight into the window's
// backing store when the sizes match, smoothly scaled otherwise.

#include "platform/media/FrameMailbox.h"
#include "platform/media/ScaleUp.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QPainter;

namespace platform::media {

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
