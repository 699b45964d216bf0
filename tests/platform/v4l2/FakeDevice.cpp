#include "FakeDevice.h"

#include <cerrno>
#include <linux/videodev2.h>

namespace platform::v4l2::test {

int FakeDevice::open(const std::string& path) {
    lastPath = path;
    if (openError != 0)
        return -openError;
    ++opens;
    const int fd = m_nextFd++;
    openFds.insert(fd);
    return fd;
}

int FakeDevice::close(int fd) {
    ++closes;
    return openFds.erase(fd) == 1 ? 0 : -EBADF;
}

int FakeDevice::ioctl(int fd, unsigned long request, void* arg) {
    requests.push_back(request);
    if (!openFds.contains(fd))
        return -EBADF;
    if (const auto failure = failures.find(request); failure != failures.end())
        return -failure->second;
    if (override) {
        if (const auto answer = override(request, arg))
            return *answer;
    }
    switch (request) {
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL:
    case VIDIOC_QUERYCTRL:
        return controlRequest(request, arg);
    default:
        return formatRequest(request, arg);
    }
}

int FakeDevice::controlRequest(unsigned long request, void* arg) {
    if (request == VIDIOC_QUERYCTRL) {
        auto* query = static_cast<v4l2_queryctrl*>(arg);
        const auto found = controls.find(query->id);
        if (found == controls.end())
            return -EINVAL;
        query->minimum = found->second.min;
        query->maximum = found->second.max;
        query->step = found->second.step;
        query->default_value = found->second.defaultValue;
        query->flags = found->second.flags;
        return 0;
    }
    auto* control = static_cast<v4l2_control*>(arg);
    const auto found = controls.find(control->id);
    if (found == controls.end())
        return -EINVAL;
    if (request == VIDIOC_G_CTRL) {
        control->value = found->second.value;
    } else {
        writes.emplace_back(control->id, control->value);
        found->second.value = control->value;
    }
    return 0;
}

const FakeSize* FakeDevice::findSize(uint32_t fourcc, uint32_t width, uint32_t height) const {
    for (const FakeFormat& format : formats)
        for (const FakeSize& size : format.sizes)
            if (format.fourcc == fourcc && size.width == width && size.height == height)
                return &size;
    return nullptr;
}

int FakeDevice::formatRequest(unsigned long request, void* arg) {
    if (request == VIDIOC_ENUM_FMT) {
        auto* desc = static_cast<v4l2_fmtdesc*>(arg);
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc->index >= formats.size())
            return -EINVAL;
        desc->pixelformat = formats[desc->index].fourcc;
        return 0;
    }
    if (request == VIDIOC_ENUM_FRAMESIZES) {
        auto* size = static_cast<v4l2_frmsizeenum*>(arg);
        for (const FakeFormat& format : formats) {
            if (format.fourcc != size->pixel_format || size->index >= format.sizes.size())
                continue;
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete.width = format.sizes[size->index].width;
            size->discrete.height = format.sizes[size->index].height;
            return 0;
        }
        return -EINVAL;
    }
    if (request == VIDIOC_ENUM_FRAMEINTERVALS) {
        auto* interval = static_cast<v4l2_frmivalenum*>(arg);
        const FakeSize* size = findSize(interval->pixel_format, interval->width, interval->height);
        if (size == nullptr || interval->index >= size->intervals.size())
            return -EINVAL;
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete.numerator = size->intervals[interval->index].numerator;
        interval->discrete.denominator = size->intervals[interval->index].denominator;
        return 0;
    }
    if (request == VIDIOC_G_FMT) {
        auto* format = static_cast<v4l2_format*>(arg);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return -EINVAL;
        format->fmt.pix.pixelformat = currentFourcc;
        format->fmt.pix.width = currentWidth;
        format->fmt.pix.height = currentHeight;
        return 0;
    }
    if (request == VIDIOC_G_PARM) {
        auto* parm = static_cast<v4l2_streamparm*>(arg);
        if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return -EINVAL;
        parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parm->parm.capture.timeperframe.numerator = currentInterval.numerator;
        parm->parm.capture.timeperframe.denominator = currentInterval.denominator;
        return 0;
    }
    return -ENOTTY;
}

std::vector<FakeFormat> FakeDevice::uvcFormats() {
    const std::vector<Fraction> rates{{1, 60}, {1, 30}, {1, 15}};
    const std::vector<FakeSize> sizes{{1280, 720, rates}, {640, 480, rates}};
    return {{V4L2_PIX_FMT_MJPEG, sizes}, {V4L2_PIX_FMT_YUYV, sizes}};
}

} // namespace platform::v4l2::test
