#include "platform/v4l2/VideoNode.h"

#include <cerrno>
#include <linux/videodev2.h>
#include <utility>

namespace platform::v4l2 {

namespace {

bool descriptorWentBad(int error) {
    return error == ENODEV || error == EIO || error == ENXIO || error == EBADF;
}

// The requests this layer makes, by the names the kernel's documentation gives them.
const char* requestName(unsigned long request) {
    switch (request) {
    case VIDIOC_QUERYCAP:
        return "VIDIOC_QUERYCAP";
    case VIDIOC_G_CTRL:
        return "VIDIOC_G_CTRL";
    case VIDIOC_S_CTRL:
        return "VIDIOC_S_CTRL";
    case VIDIOC_QUERYCTRL:
        return "VIDIOC_QUERYCTRL";
    case VIDIOC_ENUM_FMT:
        return "VIDIOC_ENUM_FMT";
    case VIDIOC_ENUM_FRAMESIZES:
        return "VIDIOC_ENUM_FRAMESIZES";
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return "VIDIOC_ENUM_FRAMEINTERVALS";
    case VIDIOC_G_FMT:
        return "VIDIOC_G_FMT";
    case VIDIOC_G_PARM:
        return "VIDIOC_G_PARM";
    case VIDIOC_SUBSCRIBE_EVENT:
        return "VIDIOC_SUBSCRIBE_EVENT";
    case VIDIOC_DQEVENT:
        return "VIDIOC_DQEVENT";
    default:
        return "ioctl";
    }
}

} // namespace

VideoNode::VideoNode(std::string path, Syscalls& syscalls)
    : m_path(std::move(path)), m_syscalls(&syscalls) {}

VideoNode::~VideoNode() {
    close();
}

VideoNode::VideoNode(VideoNode&& other) noexcept
    : m_path(std::move(other.m_path)), m_syscalls(other.m_syscalls),
      m_fd(std::exchange(other.m_fd, -1)) {
    other.m_path.clear();
}

VideoNode& VideoNode::operator=(VideoNode&& other) noexcept {
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        other.m_path.clear();
        m_syscalls = other.m_syscalls;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Result VideoNode::open() {
    if (isOpen())
        return {};
    if (m_path.empty())
        return {ENODEV}; // a moved-from node names no device
    const int fd = m_syscalls->open(m_path);
    if (fd < 0)
        return {-fd, "open"};
    m_fd = fd;
    return {};
}

void VideoNode::close() {
    if (!isOpen())
        return;
    m_syscalls->close(std::exchange(m_fd, -1));
}

Result VideoNode::ioctl(unsigned long request, void* arg) {
    if (const Result opened = open(); !opened.ok())
        return opened;
    const int rc = m_syscalls->ioctl(m_fd, request, arg);
    if (rc >= 0)
        return {};
    if (descriptorWentBad(-rc))
        close();
    return {-rc, requestName(request)};
}

} // namespace platform::v4l2
