#pragma once
// The outcome of one operation on a video node: 0, or the errno the kernel (or this layer) gave.

#include <string>
#include <system_error>

namespace platform::v4l2 {

struct Result {
    int error = 0; // 0 ok; else an errno value, ENOTSUP for a property that maps to no control

    bool ok() const { return error == 0; }
    std::string message() const {
        return ok() ? std::string("ok") : std::generic_category().message(error);
    }
};

} // namespace platform::v4l2
