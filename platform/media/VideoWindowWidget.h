#pragma once
// The video renderer's window: paints the newest frame stretched over the whole widget.

#include "platform/media/FrameMailbox.h"

#include <QWidget>
#include <memory>

namespace platform::media {

class VideoWindowWidget : public QWidget {
public:
    explicit VideoWindowWidget(std::shared_ptr<FrameMailbox> mailbox);
    ~VideoWindowWidget() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<FrameMailbox> m_mailbox;
    GstSamplePtr m_shown; // kept for repaints without a new frame
};

} // namespace platform::media
