#include "platform/v4l2/VideoNode.h"

#include <cerrno>
#include <utility>

namespace platform::v4l2 {

namespace {

bool descriptorWentBad(int error) {
    return error == ENODEV || error == EIO || error == ENXIO || error == EBADF;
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
        return {-fd};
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
    return {-rc};
}

} // namespace platform::v4l2
