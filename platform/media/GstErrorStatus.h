#pragma once
// Turns a pipeline's error message into the framework's status code.

#include "platform/com/Types.h"

#include <QLoggingCategory>
#include <gst/gst.h>

// Where the media layer says why a stream failed, for support ("tavelin.media", on at warning
// level); the user's boxes keep the design's short texts.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace platform::media {

struct StreamError {
    HRESULT status = E_FAIL;
    bool deviceLost = false; // the device went away (or was never there)
};

// msg must be a GST_MESSAGE_ERROR. Logs GStreamer's message and debug text with the status,
// since the status alone cannot tell support why.
StreamError streamErrorOf(GstMessage* msg);

} // namespace platform::media
