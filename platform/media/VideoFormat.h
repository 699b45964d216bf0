#pragma once
// One capture format of a video device: subtype, frame size and frame duration.

#include "platform/com/Types.h"
#include "platform/media/MediaGuids.h"

#include <vector>

namespace platform::media {

// Frames beyond these are a device answering nonsense: such formats are not offered.
inline constexpr LONG kMaxFrameSide = 16384;
inline constexpr REFERENCE_TIME kMinInterval = 10000;     // 1000 frames per second
inline constexpr REFERENCE_TIME kMaxInterval = 100000000; // one frame in 10 s

struct VideoFormat {
    GUID subtype = MEDIASUBTYPE_MJPG; // MEDIASUBTYPE_MJPG or MEDIASUBTYPE_YUY2
    LONG width = 0;
    LONG height = 0;
    REFERENCE_TIME interval = 0; // 100 ns units per frame; 0 when the device does not say

    bool operator==(const VideoFormat&) const = default;
};

// Frame rate as a fraction for caps; 0/1 when the interval is unknown.
struct FrameRate {
    int numerator = 0;
    int denominator = 1;
};

inline FrameRate frameRateOf(REFERENCE_TIME interval) {
    if (interval <= 0)
        return {};
    // Round to a whole rate when close (166666 is 60 fps), else keep the exact fraction.
    const double rate = 1e7 / static_cast<double>(interval);
    const double whole = static_cast<double>(static_cast<long long>(rate + 0.5));
    if (whole > 0 && (rate - whole) * (rate - whole) < 1e-4)
        return {static_cast<int>(whole), 1};
    return {10000000, static_cast<int>(interval)};
}

// The offered format equal in subtype and size whose interval is within 1 % of the asked one
// (any offered interval when asked is 0); null when none.
inline const VideoFormat* findOffered(const std::vector<VideoFormat>& offered,
                                      const VideoFormat& asked) {
    for (const auto& f : offered) {
        if (!(f.subtype == asked.subtype) || f.width != asked.width || f.height != asked.height)
            continue;
        if (asked.interval == 0 || f.interval == 0)
            return &f;
        const double diff = static_cast<double>(f.interval - asked.interval);
        if (diff * diff <= 1e-4 * static_cast<double>(f.interval) * f.interval)
            return &f;
    }
    return nullptr;
}

} // namespace platform::media
