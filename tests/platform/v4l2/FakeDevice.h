#pragma once
// A stand-in for a V4L2 capture node behind the Syscalls seam: controls, formats, injected
// failures and a log of what was asked.

#include "platform/v4l2/Format.h"
#include "platform/v4l2/Syscalls.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::v4l2::test {

struct FakeControl {
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 255;
    int32_t step = 1;
    int32_t defaultValue = 0;
    uint32_t flags = 0;
};

struct FakeSize {
    uint32_t width;
    uint32_t height;
    std::vector<Fraction> intervals;
};

struct FakeFormat {
    uint32_t fourcc;
    std::vector<FakeSize> sizes;
};

class FakeDevice final : public Syscalls {
public:
    // Answers a request before the built-in behaviour; returning nullopt falls through to it.
    using Override = std::function<std::optional<int>(unsigned long request, void* arg)>;

    int open(const std::string& path) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* arg) override;

    // A UVC camera like the magnifier: MJPG and YUYV at 1280x720 and 640x480, 60/30/15 fps.
    static std::vector<FakeFormat> uvcFormats();

    std::map<uint32_t, FakeControl> controls;
    std::vector<FakeFormat> formats;
    std::map<unsigned long, int> failures; // request -> errno, every time until erased
    int openError = 0;
    Override override;

    uint32_t currentFourcc = 0;
    uint32_t currentWidth = 0;
    uint32_t currentHeight = 0;
    Fraction currentInterval;

    int opens = 0;
    int closes = 0;
    std::set<int> openFds;
    std::vector<std::pair<uint32_t, int32_t>> writes; // S_CTRL id, value
    std::vector<unsigned long> requests;
    std::string lastPath;

private:
    int controlRequest(unsigned long request, void* arg);
    int formatRequest(unsigned long request, void* arg);
    const FakeSize* findSize(uint32_t fourcc, uint32_t width, uint32_t height) const;

    int m_nextFd = 3;
};

} // namespace platform::v4l2::test
