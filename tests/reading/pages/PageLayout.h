#pragma once
// How the test pages are laid out, shared by the tool that draws them and the tests that read
// them back. Text sits on a grid of line slots centred on the page, sized so that the
// simulated camera's view at its two lowest steps (1280x720, the page's width filling the
// frame at the first) ends exactly between two slots: a frame never cuts a line in half.

namespace pages {

constexpr int kWidth = 1600;
constexpr int kHeight = 2264;
constexpr int kCentreY = kHeight / 2;
constexpr int kPitch = 45;     // 720 / 0.8 = 20 slots at step 0, 720 / 1.0 = 16 at step 1
constexpr int kPixelSize = 30; // x-height about 13 frame pixels at step 0
constexpr int kLeft = 230;     // inside the 1280 page pixels seen at step 1
constexpr int kRight = 1370;
constexpr int kGutter = 80;

// Slot n spans kCentreY + n * kPitch .. + kPitch.
constexpr int slotTop(int slot) {
    return kCentreY + slot * kPitch;
}

// The slots a frame of the given height shows at a scale (frame pixels per page pixel):
// first .. first + count - 1.
struct Slots {
    int first;
    int count;
};
constexpr Slots visibleSlots(int frameHeight, double scale) {
    const int count = static_cast<int>(frameHeight / scale / kPitch + 0.5);
    return {-count / 2, count};
}

} // namespace pages
