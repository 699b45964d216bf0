#pragma once
// When TAVELIN_FRAME_LOG names a file, appends one line per frame the simulated source hands
// on: "frame-number monotonic-ns zoom-step". Benchmarks match these with what reaches the screen.

#include "platform/base/FileDescriptor.h"

#include <cstdint>

namespace platform::sim {

class SimFrameLog {
public:
    // Reads the environment once; without the variable every record() is one test.
    SimFrameLog();

    void record(uint32_t frameNumber, int zoomStep);

private:
    base::FileDescriptor m_fd;
};

} // namespace platform::sim
