#include "platform/sim/SimFrameLog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>

namespace platform::sim {

namespace {

int openLog() {
    const char* path = std::getenv("TAVELIN_FRAME_LOG");
    if (path == nullptr || *path == '\0')
        return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

} // namespace

SimFrameLog::SimFrameLog() : m_fd(openLog()) {}

void SimFrameLog::record(uint32_t frameNumber, int zoomStep) {
    if (!m_fd.valid())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const int n = std::snprintf(line, sizeof line, "%u %lld %d\n", frameNumber, ns, zoomStep);
    // One write per line: O_APPEND keeps lines whole when several sources share the file.
    if (n > 0 && ::write(m_fd.get(), line, static_cast<size_t>(n)) < 0)
        return; // a log that cannot be written only loses figures
}

} // namespace platform::sim
