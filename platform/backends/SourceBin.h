#pragma once
// Builds the bin that wraps a device's source element, its format caps and (for a source that
// only makes raw frames but is asked for MJPG) an encoder, behind one "src" ghost pad.

#include "platform/backends/VideoFormat.h"
#include "platform/base/GstHandles.h"

namespace platform::backends {

// Caps of `format` as the source should deliver them: image/jpeg or video/x-raw YUY2.
base::GstCapsPtr capsOf(const VideoFormat& format);
// Caps of the raw frames `format` describes, whatever its subtype.
base::GstCapsPtr rawCapsOf(const VideoFormat& format);

// Takes the source; null when an element is missing.
base::GstElementPtr makeSourceBin(base::GstElementPtr source, base::GstCapsPtr caps,
                                  bool encodeJpeg);

} // namespace platform::backends
