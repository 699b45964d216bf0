#pragma once
// The few system calls the video layer makes, behind an interface so tests can stand in for a
// device.

#include <string>

namespace platform::v4l2 {

class Syscalls {
public:
    virtual ~Syscalls() = default;

    // Each returns a non-negative result or -errno, so no global errno has to cross the seam.
    virtual int open(const std::string& path) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
};

} // namespace platform::v4l2
