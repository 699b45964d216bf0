#pragma once
// Where a real camera's failed V4L2 calls are logged for support ("tavelin.v4l2", on at warning
// level): each failure once, until the same step works again, so a poll that keeps failing
// cannot fill the log.

#include "platform/v4l2/Result.h"

#include <QLoggingCategory>

#include <map>
#include <string>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcV4l2)

namespace platform::backends {

class V4l2FailureLog {
public:
    explicit V4l2FailureLog(std::string node) : m_node(std::move(node)) {}

    // `step` says what the call was for ("reading control 0x9a090d"). Only failed system
    // calls are logged: a property this layer maps to no control is no device failure.
    void note(const std::string& step, const v4l2::Result& result);

private:
    std::string m_node;
    std::map<std::string, std::pair<int, std::string>> m_failing; // step -> errno, call
};

} // namespace platform::backends
