#include "platform/sim/SimFrameDamage.h"

#include "platform/base/GstHandles.h"

#include <optional>

namespace platform::sim {

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kHuffmanTable = 0xC4;
constexpr size_t kStartMarkerSize = 2;
constexpr size_t kHuffmanCounts = 16;

bool isFrameHeader(uint8_t marker) {
    // Baseline, extended and progressive frames: the ones a camera sends.
    return marker >= 0xC0 && marker <= 0xC2;
}

// Where the header's segments are: each offset at its marker's 0xFF.
struct Layout {
    std::optional<size_t> frameHeader;
    std::optional<size_t> huffmanTable;
    std::optional<size_t> startOfScan;
};

uint16_t lengthAt(const uint8_t* frame, size_t at) {
    return static_cast<uint16_t>(frame[at + 2] << 8 | frame[at + 3]);
}

void putLength(uint8_t* frame, size_t at, uint16_t value) {
    frame[at] = static_cast<uint8_t>(value >> 8);
    frame[at + 1] = static_cast<uint8_t>(value);
}

Layout layoutOf(const uint8_t* frame, size_t size) {
    Layout layout;
    size_t at = kStartMarkerSize;
    while (at + 4 <= size && frame[at] == kMarker) {
        const uint8_t marker = frame[at + 1];
        if (marker == kStartOfScan) {
            layout.startOfScan = at;
            break;
        }
        const size_t length = lengthAt(frame, at);
        if (length < 2 || at + 2 + length > size)
            break;
        if (isFrameHeader(marker) && !layout.frameHeader && length >= 8)
            layout.frameHeader = at;
        if (marker == kHuffmanTable && !layout.huffmanTable && length >= 3 + kHuffmanCounts)
            layout.huffmanTable = at;
        at += 2 + length;
    }
    return layout;
}

size_t noise(uint8_t* frame, size_t size, uint64_t turn) {
    // xorshift64: the same turn gives the same noise, so a failure can be replayed.
    uint64_t x = 0x9E3779B97F4A7C15ull ^ (turn + 1);
    for (size_t i = kStartMarkerSize; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        frame[i] = static_cast<uint8_t>(x >> 32);
    }
    return size;
}

GstPadProbeReturn damageFrame(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& state = *static_cast<SimDeviceState*>(data);
    const std::optional<uint64_t> damaged = state.takeDamage();
    if (!damaged)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    size_t size = 0;
    {
        const base::GstBufferMapping mapping(buffer, GST_MAP_READWRITE);
        if (!mapping.ok())
            return GST_PAD_PROBE_OK;
        size = damageJpeg(mapping.data(), mapping.size(), damageOf(*damaged), turnOf(*damaged));
    }
    gst_buffer_set_size(buffer, static_cast<gssize>(size));
    return GST_PAD_PROBE_OK;
}

} // namespace

size_t damageJpeg(uint8_t* frame, size_t size, Damage kind, uint64_t turn) {
    if (size <= kStartMarkerSize)
        return size;
    const Layout layout = layoutOf(frame, size);
    switch (kind) {
    case Damage::Header:
        if (!layout.frameHeader)
            break;
        putLength(frame, *layout.frameHeader + 2, 2); // no room even for the sample precision
        return size;
    case Damage::HuffmanTable:
        if (!layout.huffmanTable)
            break;
        // Far more codes than 256 symbols.
        for (size_t i = 0; i < kHuffmanCounts; ++i)
            frame[*layout.huffmanTable + 5 + i] = 0xFF;
        return size;
    case Damage::Size: {
        if (!layout.frameHeader)
            break;
        const uint16_t side = turn % 2 == 0 ? 0 : 0xFFFF;
        putLength(frame, *layout.frameHeader + 5, side); // height
        putLength(frame, *layout.frameHeader + 7, side); // width
        return size;
    }
    case Damage::Truncation:
        if (!layout.startOfScan)
            break;
        return *layout.startOfScan / 2;
    case Damage::Noise:
        break;
    }
    return noise(frame, size, turn);
}

void attachFrameDamage(GstPad* pad, SimDeviceState& state) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, damageFrame, &state, nullptr);
}

} // namespace platform::sim
