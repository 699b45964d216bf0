#include "platform/backends/V4l2FailureLog.h"

#include <cerrno>
#include <string_view>

Q_LOGGING_CATEGORY(lcV4l2, "tavelin.v4l2", QtWarningMsg)

namespace platform::backends {

void V4l2FailureLog::note(const std::string& step, const v4l2::Result& result) {
    if (result.ok()) {
        m_failing.erase(step);
        return;
    }
    if (!result.call)
        return;
    std::pair<int, std::string> failure{result.error, result.call};
    const auto known = m_failing.find(step);
    if (known != m_failing.end() && known->second == failure)
        return;
    m_failing[step] = std::move(failure);
    // Many cameras lack some of the magnifier's controls: the driver's EINVAL for a control
    // it does not have is how it says so, not a failure (a webcam in the device list).
    const std::string_view call = result.call;
    if (result.error == EINVAL && call.find("CTRL") != std::string_view::npos) {
        qCInfo(lcV4l2, "%s: %s: the camera has no such control", m_node.c_str(), step.c_str());
        return;
    }
    qCWarning(lcV4l2, "%s: %s failed: %s", m_node.c_str(), step.c_str(), result.message().c_str());
}

} // namespace platform::backends
