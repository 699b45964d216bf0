#include "platform/v4l2/FormatList.h"

#include <algorithm>
#include <cerrno>
#include <linux/videodev2.h>

namespace platform::v4l2 {

namespace {

// EINVAL is how a driver says "no entry at this index"; ENOTTY that it cannot list at all.
bool endsList(int error) {
    return error == EINVAL || error == ENOTTY;
}

bool onGrid(uint32_t value, uint32_t min, uint32_t max, uint32_t step) {
    if (value < min || value > max)
        return false;
    return step == 0 || (value - min) % step == 0;
}

template <typename T, typename Same> void addUnique(std::vector<T>& list, T item, Same same) {
    if (std::none_of(list.begin(), list.end(), [&](const T& known) { return same(known, item); }))
        list.push_back(item);
}

Fraction toFraction(const v4l2_fract& f) {
    return {f.numerator, f.denominator};
}

} // namespace

Result FormatList::enumerate() {
    m_formats.clear();
    std::vector<uint32_t> fourccs;
    Result r = enumerateFourccs(fourccs);
    for (size_t i = 0; r.ok() && i < fourccs.size() && m_formats.size() < kMaxFormats; ++i)
        r = addFormat(fourccs[i]);
    if (!r.ok())
        m_formats.clear();
    return r;
}

Result FormatList::addFormat(uint32_t fourcc) {
    std::vector<Size> sizes;
    if (const Result r = enumerateSizes(fourcc, sizes); !r.ok())
        return r;
    for (const Size& size : sizes) {
        if (m_formats.size() >= kMaxFormats)
            break;
        Format format{fourcc, size.width, size.height, {}};
        if (const Result r = enumerateIntervals(format); !r.ok())
            return r;
        m_formats.push_back(std::move(format));
    }
    return {};
}

Result FormatList::enumerateFourccs(std::vector<uint32_t>& fourccs) {
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_fmtdesc desc{};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        const Result r = m_node.ioctl(VIDIOC_ENUM_FMT, &desc);
        if (r.error == EINVAL)
            break;
        if (!r.ok())
            return r;
        if (desc.pixelformat != 0)
            addUnique(fourccs, desc.pixelformat, std::equal_to<>());
    }
    return {};
}

Result FormatList::enumerateSizes(uint32_t fourcc, std::vector<Size>& sizes) {
    const auto same = [](const Size& a, const Size& b) {
        return a.width == b.width && a.height == b.height;
    };
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = fourcc;
        const Result r = m_node.ioctl(VIDIOC_ENUM_FRAMESIZES, &size);
        if (endsList(r.error))
            break;
        if (!r.ok())
            return r;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            if (size.discrete.width != 0 && size.discrete.height != 0)
                addUnique(sizes, Size{size.discrete.width, size.discrete.height}, same);
        } else if (size.type == V4L2_FRMSIZE_TYPE_STEPWISE ||
                   size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS) {
            addRange(size.stepwise, sizes);
            break; // a range is the whole list
        }
    }
    return {};
}

void FormatList::addRange(const v4l2_frmsize_stepwise& range, std::vector<Size>& sizes) {
    const auto same = [](const Size& a, const Size& b) {
        return a.width == b.width && a.height == b.height;
    };
    const Size min{range.min_width, range.min_height};
    const Size max{range.max_width, range.max_height};
    if (min.width == 0 || min.height == 0 || max.width < min.width || max.height < min.height)
        return;
    // The range's ends, and between them the sizes a magnifier is used at.
    addUnique(sizes, min, same);
    for (const Size usual : {Size{640, 480}, Size{1280, 720}}) {
        if (onGrid(usual.width, min.width, max.width, range.step_width) &&
            onGrid(usual.height, min.height, max.height, range.step_height))
            addUnique(sizes, usual, same);
    }
    addUnique(sizes, max, same);
}

Result FormatList::enumerateIntervals(Format& format) {
    const auto same = [](const Fraction& a, const Fraction& b) { return a.sameAs(b); };
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_frmivalenum interval{};
        interval.index = index;
        interval.pixel_format = format.fourcc;
        interval.width = format.width;
        interval.height = format.height;
        const Result r = m_node.ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval);
        if (endsList(r.error))
            break;
        if (!r.ok())
            return r;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (const Fraction f = toFraction(interval.discrete); f.valid())
                addUnique(format.intervals, f, same);
        } else if (interval.type == V4L2_FRMIVAL_TYPE_STEPWISE ||
                   interval.type == V4L2_FRMIVAL_TYPE_CONTINUOUS) {
            for (const v4l2_fract& end : {interval.stepwise.min, interval.stepwise.max})
                if (const Fraction f = toFraction(end); f.valid())
                    addUnique(format.intervals, f, same);
            break; // a range is the whole list
        }
    }
    return {};
}

Result FormatList::current(Format& out) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const Result r = m_node.ioctl(VIDIOC_G_FMT, &format); !r.ok())
        return r;
    Format found{format.fmt.pix.pixelformat, format.fmt.pix.width, format.fmt.pix.height, {}};
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const Result r = m_node.ioctl(VIDIOC_G_PARM, &parm);
    if (!r.ok() && !endsList(r.error))
        return r;
    if (const Fraction f = toFraction(parm.parm.capture.timeperframe); r.ok() && f.valid())
        found.intervals.push_back(f);
    out = std::move(found);
    return {};
}

} // namespace platform::v4l2
