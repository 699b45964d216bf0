#pragma once
// The magnifier models the viewer drives, one row each: how a device is recognised, its zoom
// table, its colour modes (their names and the simulated device's colours), its model marker
// and what the bits of its camera properties carry. Plain constexpr data without dependencies,
// so that the simulator and the capture engine, which lie below the device layer, read the
// same rows as the toolbar and the status protocol.

#include "res/resource.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Marks a text for translation without Qt, as Qt's own definition does.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace model {

struct ZoomStep {
    int factor;       // 4 for 4x
    const char* text; // what the Magnification button says, e.g. "4x"
    int picture;      // the Magnification button's picture
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One colour mode, in the order the Color image button steps through them (the device applies
// them; the viewer only names them).
struct ColourMode {
    const char* name;       // what the viewer says of it; context "ColourModes"
    const char* nameSuffix; // what it adds to the button's spoken name; context "CommandToolbar"
    const char* label;      // written on the button's picture; context "CommandToolbar"
    Rgb ink;                // the simulated device's ink and paper in this mode
    Rgb paper;
};

struct MagnifierModel {
    const char* name;
    std::uint16_t vendorId;
    std::uint16_t productId;
    // Lower case; matched as case-sensitive substrings of identities and display names.
    const char* vendorMatch;
    const char* productMatch;
    std::span<const ZoomStep> zoom; // index = step
    int initialStep;
    std::span<const ColourMode> colours; // index = mode
    int lockedMarker;                    // Gamma value of a device the viewer does not control
    std::uint32_t zoomMask;              // the step's bits of the Zoom value
    std::uint32_t handMask;              // the hand's bits of the Backlight Compensation value

    // The ids as a USB device's sysfs gives them: four lower-case hex digits.
    constexpr const char* vendorHex() const { return vendorMatch + 4; }
    constexpr const char* productHex() const { return productMatch + 4; }

    constexpr int steps() const { return static_cast<int>(zoom.size()); }
    constexpr int colourModes() const { return static_cast<int>(colours.size()); }
    constexpr bool isColourMode(int mode) const { return mode >= 0 && mode < colourModes(); }
    // The name of a mode (untranslated, context "ColourModes"); null for a number without one.
    constexpr const char* colourName(int mode) const {
        return isColourMode(mode) ? colours[static_cast<std::size_t>(mode)].name : nullptr;
    }
    constexpr bool isStep(int step) const { return step >= 0 && step < steps(); }
    // The masked Zoom value: a step, or a value above the table that is none.
    constexpr int zoomBits(std::int64_t zoomValue) const {
        return static_cast<int>(static_cast<std::uint32_t>(zoomValue) & zoomMask);
    }
    constexpr int handBits(std::int64_t handValue) const {
        return static_cast<int>(static_cast<std::uint32_t>(handValue) & handMask);
    }
    // The picture of a step; the first step's for one outside the table.
    constexpr int zoomPicture(int step) const {
        return zoom[static_cast<std::size_t>(isStep(step) ? step : 0)].picture;
    }
    constexpr bool isVendorOf(std::string_view identity) const {
        return identity.find(vendorMatch) != std::string_view::npos;
    }
    constexpr bool matches(std::string_view identity) const {
        return isVendorOf(identity) && identity.find(productMatch) != std::string_view::npos;
    }
};

inline constexpr auto kVideoMagnifierZoom = std::to_array<ZoomStep>({
    {4, "4x", res::IDB_ZOOM_4X},
    {5, "5x", res::IDB_ZOOM_5X},
    {6, "6x", res::IDB_ZOOM_6X},
    {8, "8x", res::IDB_ZOOM_8X},
    {10, "10x", res::IDB_ZOOM_10X},
    {12, "12x", res::IDB_ZOOM_12X},
    {15, "15x", res::IDB_ZOOM_15X},
});

inline constexpr auto kVideoMagnifierColours = std::to_array<ColourMode>({
    {QT_TRANSLATE_NOOP("ColourModes", "Natural colours"),
     QT_TRANSLATE_NOOP("CommandToolbar", ", natural colours"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Natural"),
     {40, 40, 40},
     {235, 225, 200}}, // dark ink on warm paper
    {QT_TRANSLATE_NOOP("ColourModes", "Black on white"),
     QT_TRANSLATE_NOOP("CommandToolbar", ", black on white"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Black\non white"),
     {0, 0, 0},
     {255, 255, 255}},
    {QT_TRANSLATE_NOOP("ColourModes", "White on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", ", white on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", "White\non black"),
     {255, 255, 255},
     {0, 0, 0}},
    {QT_TRANSLATE_NOOP("ColourModes", "Yellow on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", ", yellow on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Yellow\non black"),
     {255, 255, 0},
     {0, 0, 0}},
    {QT_TRANSLATE_NOOP("ColourModes", "Black on yellow"),
     QT_TRANSLATE_NOOP("CommandToolbar", ", black on yellow"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Black\non yellow"),
     {0, 0, 0},
     {255, 255, 0}},
});

inline constexpr auto kMagnifierModels = std::to_array<MagnifierModel>({
    {.name = "Video Magnifier",
     .vendorId = 0x2a3b,
     .productId = 0x407f,
     .vendorMatch = "vid_2a3b",
     .productMatch = "pid_407f",
     .zoom = kVideoMagnifierZoom,
     .initialStep = 4,
     .colours = kVideoMagnifierColours,
     .lockedMarker = 5,
     .zoomMask = 0x0F,
     .handMask = 1},
});

// The model the viewer assumes until a device says otherwise, and the one it simulates.
inline constexpr const MagnifierModel& kMagnifier = kMagnifierModels[0];

// The model whose identity the text holds; null for any other device.
constexpr const MagnifierModel* modelOf(std::string_view identity,
                                        std::span<const MagnifierModel> models = kMagnifierModels) {
    for (const MagnifierModel& m : models)
        if (m.matches(identity))
            return &m;
    return nullptr;
}

// Whether the text names a device of a magnifier maker, whatever its product.
constexpr bool isMakerIdentity(std::string_view identity,
                               std::span<const MagnifierModel> models = kMagnifierModels) {
    for (const MagnifierModel& m : models)
        if (m.isVendorOf(identity))
            return true;
    return false;
}

// The factor text of a zoom picture, searched in every model; null for another picture.
constexpr const char* zoomTextOf(int picture) {
    for (const MagnifierModel& m : kMagnifierModels)
        for (const ZoomStep& step : m.zoom)
            if (step.picture == picture)
                return step.text;
    return nullptr;
}

// The match strings are the ids as four lower-case hex digits.
constexpr bool idsAgree(const MagnifierModel& m) {
    constexpr auto agrees = [](std::string_view match, std::string_view prefix, std::uint16_t id) {
        if (match.size() != prefix.size() + 4 || match.substr(0, prefix.size()) != prefix)
            return false;
        for (int i = 0; i < 4; ++i) {
            const int digit = (id >> (12 - 4 * i)) & 0xF;
            if (match[prefix.size() + static_cast<std::size_t>(i)] != "0123456789abcdef"[digit])
                return false;
        }
        return true;
    };
    return agrees(m.vendorMatch, "vid_", m.vendorId) && agrees(m.productMatch, "pid_", m.productId);
}

// A row the viewer can drive: ids that agree, a reachable initial step, every step reachable
// through the mask, and every step and colour mode with its texts and picture.
constexpr bool rowIsSound(const MagnifierModel& m) {
    if (!idsAgree(m) || m.steps() < 1 || !m.isStep(m.initialStep) || m.colourModes() < 1)
        return false;
    if (static_cast<std::uint32_t>(m.steps() - 1) > m.zoomMask)
        return false;
    for (const ZoomStep& step : m.zoom)
        if (step.factor < 1 || !step.text || step.picture == 0)
            return false;
    for (const ColourMode& mode : m.colours)
        if (!mode.name || !mode.nameSuffix || !mode.label)
            return false;
    return true;
}

constexpr bool rowsAreSound(std::span<const MagnifierModel> models = kMagnifierModels) {
    for (const MagnifierModel& m : models)
        if (!rowIsSound(m))
            return false;
    return true;
}
static_assert(rowsAreSound(), "a magnifier model row contradicts itself");

} // namespace model
