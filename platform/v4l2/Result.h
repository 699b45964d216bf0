#pragma once
// The outcome of one operation on a video node: 0, or the errno the kernel (or this layer) gave.

#include <string>

namespace platform::v4l2 {

struct Result {
    int error = 0; // 0 ok; else an errno value, ENOTSUP for a property that maps to no control
    // The system call that failed ("open", "VIDIOC_G_CTRL", ...); null when none was made.
    const char* call = nullptr;

    bool ok() const { return error == 0; }
    // "VIDIOC_G_CTRL: No such device (errno 19)", for a log that support can read.
    std::string message() const;
};

} // namespace platform::v4l2
