#pragma once
// The real system calls behind the Syscalls seam.

#include "platform/v4l2/Syscalls.h"

namespace platform::v4l2 {

class SystemSyscalls final : public Syscalls {
public:
    // Stateless, so one shared object serves every node.
    static Syscalls& instance();

    int open(const std::string& path) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* arg) override;
};

} // namespace platform::v4l2
