#pragma once
// Which video window the renderer makes: the GL one where the display has hardware GL, the
// raster one otherwise (software GL would cost more than the CPU path it replaces).
// TAVELIN_VIDEO_WINDOW=gl or =raster overrides the choice, for tests and measurements.

#include "platform/media/FrameMailbox.h"

#include <memory>

class QWidget;

namespace platform::media {

class VideoWindowChoice {
public:
    enum class Kind { Raster, Gl };

    // Asked once per program: the answer cannot change while it runs, and the question
    // costs a GL context.
    static Kind forThisDisplay();
    static QWidget* make(std::shared_ptr<FrameMailbox> mailbox);

private:
    static Kind probe();
};

} // namespace platform::media
