#pragma once
// Turns a pipeline's error message into the framework's status code.

#include "platform/com/Types.h"

#include <gst/gst.h>

namespace platform::media {

struct StreamError {
    HRESULT status = E_FAIL;
    bool deviceLost = false; // the device went away (or was never there)
};

// msg must be a GST_MESSAGE_ERROR.
StreamError streamErrorOf(GstMessage* msg);

} // namespace platform::media
