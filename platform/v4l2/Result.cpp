#include "platform/v4l2/Result.h"

#include <system_error>

namespace platform::v4l2 {

std::string Result::message() const {
    if (ok())
        return "ok";
    std::string text = call ? std::string(call) + ": " : std::string();
    return text + std::generic_category().message(error) + " (errno " + std::to_string(error) + ")";
}

} // namespace platform::v4l2
