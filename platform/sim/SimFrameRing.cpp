#include "platform/sim/SimFrameRing.h"

#include "platform/base/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace platform::sim {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'L', 'R', 'I', 'N', 'G', '1'};
constexpr size_t kHeaderSize = sizeof kMagic + 4 * 4;
constexpr size_t kEntrySize = 16;
constexpr int kMaxSide = 8192;

uint32_t word32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t word64(const uint8_t* p) {
    return uint64_t(word32(p)) | uint64_t(word32(p + 4)) << 32;
}

constexpr uint32_t fourcc(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
}

} // namespace

bool SimFrameRing::wanted() {
    const char* path = std::getenv(kEnvironment);
    return path != nullptr && *path != '\0';
}

std::shared_ptr<const SimFrameRing> SimFrameRing::open(const std::string& path, std::string& why) {
    const base::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (info.st_size < off_t(kHeaderSize)) {
        why = path + ": too short for a frame ring";
        return nullptr;
    }
    void* map = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::shared_ptr<SimFrameRing> ring(new SimFrameRing);
    ring->m_map = static_cast<const uint8_t*>(map);
    ring->m_mapSize = size_t(info.st_size);
    if (!ring->parse(why)) {
        why = path + ": " + why;
        return nullptr;
    }
    return ring;
}

SimFrameRing::~SimFrameRing() {
    if (m_map != nullptr)
        ::munmap(const_cast<uint8_t*>(m_map), m_mapSize);
}

bool SimFrameRing::parse(std::string& why) {
    if (std::memcmp(m_map, kMagic, sizeof kMagic) != 0) {
        why = "not a frame ring";
        return false;
    }
    const uint8_t* header = m_map + sizeof kMagic;
    const uint32_t kind = word32(header);
    const uint32_t width = word32(header + 4);
    const uint32_t height = word32(header + 8);
    const uint32_t count = word32(header + 12);
    if (kind != fourcc("MJPG") && kind != fourcc("YUY2")) {
        why = "frames of an unknown kind";
        return false;
    }
    if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide || width % 2 != 0) {
        why = "frames of an impossible size";
        return false;
    }
    if (count == 0 || count > (m_mapSize - kHeaderSize) / kEntrySize) {
        why = "no frames, or more than the file holds";
        return false;
    }
    m_kind = kind == fourcc("MJPG") ? Kind::Jpeg : Kind::Yuy2;
    m_width = int(width);
    m_height = int(height);
    m_count = count;
    m_entries = header + 16;
    const size_t rawSize = size_t(width) * height * 2;
    for (size_t i = 0; i < m_count; ++i) {
        const uint8_t* entry = m_entries + i * kEntrySize;
        const uint64_t size = word32(entry + 4);
        const uint64_t offset = word64(entry + 8);
        if (size == 0 || offset > m_mapSize || size > m_mapSize - offset ||
            (m_kind == Kind::Yuy2 && size != rawSize)) {
            why = "frame " + std::to_string(i) + " lies outside the file or has the wrong size";
            return false;
        }
    }
    return true;
}

SimFrameRing::Frame SimFrameRing::frame(size_t index) const {
    const uint8_t* entry = m_entries + (index % m_count) * kEntrySize;
    return {m_map + word64(entry + 8), word32(entry + 4), word32(entry)};
}

} // namespace platform::sim
