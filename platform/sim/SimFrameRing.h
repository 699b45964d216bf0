#pragma once
// A ring of frames made once and replayed by the simulated source instead of rendering (and,
// downstream, encoding) each one: benchmarks feed every subject the same frames this way, so
// no encoder runs while they measure. The file is mapped, not read, and each frame handed on
// is a read-only view of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::sim {

class SimFrameRing {
public:
    // The file to replay; set only by benchmarks.
    static constexpr const char* kEnvironment = "TAVELIN_SIM_RING";

    enum class Kind { Jpeg, Yuy2 };
    struct Frame {
        const uint8_t* data = nullptr;
        size_t size = 0;
        uint32_t stamp = 0; // the frame number drawn into the frame's top rows
    };

    // The layout: "TVLRING1", then little-endian 32-bit words: kind ('MJPG' or 'YUY2'),
    // width, height, count; then count entries of (stamp, size: 32 bits; offset: 64 bits)
    // into the file. Null, with the reason in `why`, for a file that is not one.
    static std::shared_ptr<const SimFrameRing> open(const std::string& path, std::string& why);
    // Whether the environment asks for a ring at all (it may still fail to open).
    static bool wanted();

    ~SimFrameRing();
    SimFrameRing(const SimFrameRing&) = delete;
    SimFrameRing& operator=(const SimFrameRing&) = delete;

    Kind kind() const { return m_kind; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t count() const { return m_count; }
    Frame frame(size_t index) const;

private:
    SimFrameRing() = default;
    bool parse(std::string& why);

    const uint8_t* m_map = nullptr;
    size_t m_mapSize = 0;
    Kind m_kind = Kind::Jpeg;
    int m_width = 0;
    int m_height = 0;
    size_t m_count = 0;
    const uint8_t* m_entries = nullptr;
};

} // namespace platform::sim
