#include "bench/probe/StampReader.h"

#include "platform/sim/SimFrameStamp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kStampBits = platform::sim::SimFrameStamp::kBits;
constexpr int kBitWidth = platform::sim::SimFrameStamp::kBitWidth;
constexpr int kSampleRow = 4; // the middle of the stamp's rows, as the viewer's tests read it
constexpr uint32_t kLostField = 0xDCDCDC;
constexpr uint32_t kLostMark = 0x303030;
// Points of the lost-connection picture (picture coordinates): field, then mark.
constexpr std::array<std::array<int, 2>, 4> kFieldPoints{
    {{0, 0}, {1279, 719}, {900, 100}, {640, 600}}};
constexpr std::array<std::array<int, 2>, 3> kMarkPoints{{{210, 235}, {230, 325}, {230, 480}}};

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
using ImageReply = std::unique_ptr<xcb_get_image_reply_t, FreeReply>;

ImageReply image(xcb_connection_t* c, xcb_window_t w, int x, int y, int width, int height) {
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, int16_t(x), int16_t(y),
                                      uint16_t(width), uint16_t(height), ~0u);
    return ImageReply(xcb_get_image_reply(c, cookie, nullptr));
}

// Z-pixmap pixels of a depth-24 screen are 32-bit little-endian 0x00RRGGBB.
uint32_t at(const uint8_t* data, int index) {
    const uint8_t* p = data + 4 * index;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

std::optional<bool> bit(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    if (r < 70 && g < 70 && b < 70)
        return false;
    if (r > 185 && g > 185 && b > 185)
        return true;
    return std::nullopt;
}

} // namespace

std::optional<uint32_t> StampReader::stamp() const {
    // One row of the window through the middle of the stamp's rows; each bit read at its
    // middle, wherever the subject scaled it to.
    const int left = windowX(0);
    const int width = windowX(kStampBits * kBitWidth) - left;
    const ImageReply reply =
        image(m_connection, m_window, left, windowY(kSampleRow + 0.5), width, 1);
    if (!reply || xcb_get_image_data_length(reply.get()) < 4 * width)
        return std::nullopt;
    const uint8_t* data = xcb_get_image_data(reply.get());
    uint32_t value = 0;
    for (int b = 0; b < kStampBits; ++b) {
        const int x = windowX(b * kBitWidth + kBitWidth / 2.0) - left;
        const std::optional<bool> one = bit(at(data, std::min(x, width - 1)));
        if (!one)
            return std::nullopt;
        value = value << 1 | (*one ? 1u : 0u);
    }
    // A uniform light picture reads as all ones; no run reaches 2^24 frames.
    if (value >= (1u << 24))
        return std::nullopt;
    return value;
}

std::optional<uint32_t> StampReader::pixel(int x, int y) const {
    const ImageReply reply = image(m_connection, m_window, windowX(x), windowY(y), 1, 1);
    if (!reply || xcb_get_image_data_length(reply.get()) < 4)
        return std::nullopt;
    return at(xcb_get_image_data(reply.get()), 0);
}

bool StampReader::showsLostPicture() const {
    for (const auto& p : kFieldPoints)
        if (pixel(p[0], p[1]) != kLostField)
            return false;
    for (const auto& p : kMarkPoints)
        if (pixel(p[0], p[1]) != kLostMark)
            return false;
    return true;
}
