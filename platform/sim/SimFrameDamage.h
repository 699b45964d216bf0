#pragma once
// Damages the simulated magnifier's MJPEG frames as a flaky cable or hub does: one frame in
// every N that the device state asks for, the kind of damage rotating with each damaged frame.

#include "platform/sim/SimDeviceState.h"

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>

namespace platform::sim {

// In the order they take turns; Noise stays last.
enum class Damage { Header, HuffmanTable, Size, Truncation, Noise };
constexpr int kDamageKinds = static_cast<int>(Damage::Noise) + 1;

// The kind of the damaged frame numbered `damaged` (0, 1, ...), and how often that kind came
// before it, which varies the damage within a kind.
constexpr Damage damageOf(uint64_t damaged) {
    return static_cast<Damage>(damaged % kDamageKinds);
}
constexpr uint64_t turnOf(uint64_t damaged) {
    return damaged / kDamageKinds;
}

// Damages one JPEG frame in place and returns its new size (only truncation shortens it):
// Header breaks the frame header's length, HuffmanTable makes the first Huffman table
// impossible, Size gives the frame 0x0 pixels (even turns) or 65535x65535 (odd ones),
// Truncation cuts the frame in the middle of its header, Noise replaces everything after the
// start marker. A frame without the segment a kind needs gets noise.
size_t damageJpeg(uint8_t* frame, size_t size, Damage kind, uint64_t turn);

// Damages the JPEG frames leaving through `pad` as `state` asks; the state must outlive the pad.
void attachFrameDamage(GstPad* pad, SimDeviceState& state);

} // namespace platform::sim
