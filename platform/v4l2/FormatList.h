#pragma once
// Lists the pixel formats, frame sizes and frame intervals a video node offers for capture.

#include "platform/v4l2/Format.h"
#include "platform/v4l2/Result.h"
#include "platform/v4l2/VideoNode.h"

#include <cstddef>
#include <cstdint>
#include <linux/videodev2.h>
#include <vector>

namespace platform::v4l2 {

// Holds a reference: the node must outlive this object.
class FormatList {
public:
    // Bounds on what a driver may make us list, so one answering nonsense cannot hang us.
    static constexpr uint32_t kMaxEntries = 256; // per enumeration loop
    static constexpr size_t kMaxFormats = 1024;  // Format records in all

    explicit FormatList(VideoNode& node) : m_node(node) {}

    // Replaces formats(); on an error the list is left empty.
    Result enumerate();
    const std::vector<Format>& formats() const { return m_formats; }
    // What the node is set to deliver now, with its one frame interval (none when the driver
    // does not say).
    Result current(Format& out);

private:
    struct Size {
        uint32_t width;
        uint32_t height;
    };

    Result enumerateFourccs(std::vector<uint32_t>& fourccs);
    Result enumerateSizes(uint32_t fourcc, std::vector<Size>& sizes);
    Result enumerateIntervals(Format& format);
    Result addFormat(uint32_t fourcc);
    static void addRange(const v4l2_frmsize_stepwise& range, std::vector<Size>& sizes);

    VideoNode& m_node;
    std::vector<Format> m_formats;
};

} // namespace platform::v4l2
