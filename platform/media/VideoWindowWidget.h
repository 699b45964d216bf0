#pragma once
// The video renderer's window without hardware GL: paints the newest frame over the whole
// widget, straight into the window's backing store when the sizes match.

#include "platform/media/ShownFrame.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QPainter;

namespace platform::media {

class VideoWindowWidget : public QWidget {
public:
    explicit VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintScaled(QPainter& painter, const ShownFrame::View& frame);

    ShownFrame m_frame;
    QImage m_scaled; // the frame in 32 bits, for a window of another size
};

} // namespace platform::media
