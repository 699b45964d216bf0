#pragma once
// Owns the one file descriptor open on a video node, opened on first use and reopened after the
// device went away.

#include "platform/v4l2/Result.h"
#include "platform/v4l2/SystemSyscalls.h"

#include <string>

namespace platform::v4l2 {

// Not thread-safe: one thread at a time uses a node.
class VideoNode {
public:
    explicit VideoNode(std::string path, Syscalls& syscalls = SystemSyscalls::instance());
    ~VideoNode();

    VideoNode(const VideoNode&) = delete;
    VideoNode& operator=(const VideoNode&) = delete;
    VideoNode(VideoNode&& other) noexcept;
    VideoNode& operator=(VideoNode&& other) noexcept;

    const std::string& path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }
    // For waiting on the node (events); -1 while closed. Valid until the next call that may
    // close it.
    int descriptor() const { return m_fd; }

    // Harmless when already open; a failure is reported and the next call tries again.
    Result open();
    // Harmless when already closed.
    void close();
    // Opens first when needed. After ENODEV, EIO, ENXIO or EBADF the descriptor is closed so the
    // next call opens the node afresh (the camera may have been unplugged and plugged again).
    Result ioctl(unsigned long request, void* arg);

private:
    std::string m_path;
    Syscalls* m_syscalls;
    int m_fd = -1;
};

} // namespace platform::v4l2
