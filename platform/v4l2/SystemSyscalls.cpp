#include "platform/v4l2/SystemSyscalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::v4l2 {

Syscalls& SystemSyscalls::instance() {
    static SystemSyscalls syscalls;
    return syscalls;
}

int SystemSyscalls::open(const std::string& path) {
    // Non-blocking so a read never stalls the caller; close-on-exec so helpers we spawn never
    // keep the camera busy.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

int SystemSyscalls::close(int fd) {
    // Never retried: on Linux the descriptor is gone even when close reports EINTR.
    return ::close(fd) < 0 ? -errno : 0;
}

int SystemSyscalls::ioctl(int fd, unsigned long request, void* arg) {
    int rc;
    do {
        rc = ::ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? -errno : rc;
}

} // namespace platform::v4l2
