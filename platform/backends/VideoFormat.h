#pragma once
// One capture format of a video device: subtype, frame size and frame interval.

#include "platform/com/MediaGuids.h"
#include "platform/com/Types.h"
#include "platform/v4l2/Format.h"

#include <string>
#include <vector>

namespace platform::backends {

// Frames beyond these are a device answering nonsense: such formats are not offered.
inline constexpr LONG kMaxFrameSide = 16384;

struct VideoFormat {
    GUID subtype = MEDIASUBTYPE_MJPG; // MEDIASUBTYPE_MJPG or MEDIASUBTYPE_YUY2
    LONG width = 0;
    LONG height = 0;
    v4l2::Fraction interval; // 0/0 when the device does not say

    bool operator==(const VideoFormat&) const = default;
};

// The offered format equal in subtype and size whose interval is within 1 % of the asked one
// (any offered interval when either is not given); null when none.
inline const VideoFormat* findOffered(const std::vector<VideoFormat>& offered,
                                      const VideoFormat& asked) {
    const v4l2::Fraction a = asked.interval;
    for (const auto& f : offered) {
        if (!(f.subtype == asked.subtype) || f.width != asked.width || f.height != asked.height)
            continue;
        if (!a.valid() || !f.interval.valid())
            return &f;
        // Cross-multiplied: the engine asks in 100 ns units, devices offer 1/60.
        const double theirs = double(a.numerator) * f.interval.denominator;
        const double ours = double(f.interval.numerator) * a.denominator;
        if ((theirs - ours) * (theirs - ours) <= 1e-4 * ours * ours)
            return &f;
    }
    return nullptr;
}

// The caps a source delivers `format` in, as a pipeline description writes them: JPEG or
// YUYV; `raw` asks for the YUYV frames of its size whatever its subtype.
inline std::string capsText(const VideoFormat& format, bool raw = false) {
    std::string caps =
        !raw && format.subtype == MEDIASUBTYPE_MJPG ? "image/jpeg" : "video/x-raw,format=YUY2";
    caps += ",width=" + std::to_string(format.width) + ",height=" + std::to_string(format.height);
    // Caps count frames per second: the interval upside down.
    if (format.interval.valid())
        caps += ",framerate=" + std::to_string(format.interval.denominator) + "/" +
                std::to_string(format.interval.numerator);
    return caps;
}

} // namespace platform::backends
