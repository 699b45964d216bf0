// The table of magnifier models: which identities are a model's, what the bits of its
// properties mean, and that a second model is found by its row alone.

#include "device/MagnifierModel.h"
#include "platform/sim/SimPicture.h"
#include "res/Pictures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using device::kMagnifier;
using device::MagnifierModel;

struct IdentityCase {
    const char* identity;
    bool magnifier;
    bool maker;
};

TEST(MagnifierModel, IdentitiesAreMatchedByBothIdsCaseSensitively) {
    const IdentityCase cases[] = {
        {"usb#vid_2a3b&pid_407f#SIM0001#video-index0", true, true},
        {"@device:pnp:\\\\?\\usb#vid_2a3b&pid_407f&mi_00#7&1a2b", true, true},
        {"usb#VID_2A3B&PID_407F#X#video-index0", false, false},
        {"usb#vid_2a3b&pid_4080#SIM0004#video-index0", false, true},
        {"usb#vid_046d&pid_407f#SIM0003#video-index0", false, false},
        {"vid_2a3", false, false},
        {"", false, false},
    };
    for (const IdentityCase& c : cases) {
        EXPECT_EQ(device::modelOf(c.identity) == &kMagnifier, c.magnifier) << c.identity;
        EXPECT_EQ(model::isMakerIdentity(c.identity), c.maker) << c.identity;
    }
}

TEST(MagnifierModel, OnlyTheLowFourBitsOfTheZoomAndBitZeroOfTheHandCount) {
    const struct {
        long long zoom;
        int step;
    } zooms[] = {{0, 0}, {6, 6}, {7, 7}, {0x0F, 15}, {0x13, 3}, {-1, 15}, {0x7FFFFFF2, 2}};
    for (const auto& z : zooms)
        EXPECT_EQ(kMagnifier.zoomBits(z.zoom), z.step) << z.zoom;
    EXPECT_EQ(kMagnifier.handBits(3), 1);
    EXPECT_EQ(kMagnifier.handBits(2), 0);
    EXPECT_EQ(kMagnifier.handBits(-1), 1);
    EXPECT_TRUE(kMagnifier.isStep(6));
    EXPECT_FALSE(kMagnifier.isStep(7));
    EXPECT_FALSE(kMagnifier.isStep(-1));
}

TEST(MagnifierModel, EachStepHasItsFactorItsTextAndItsOwnPicture) {
    const int factors[] = {4, 5, 6, 8, 10, 12, 15};
    ASSERT_EQ(kMagnifier.steps(), 7);
    for (int step = 0; step < kMagnifier.steps(); ++step) {
        const device::ZoomStep& row = kMagnifier.zoom[static_cast<std::size_t>(step)];
        EXPECT_EQ(row.factor, factors[step]);
        EXPECT_EQ(std::string(row.text), std::to_string(factors[step]) + "x");
        // The design's numbering: bitmap 191 + step.
        EXPECT_EQ(kMagnifier.zoomPicture(step), 191 + step);
        EXPECT_EQ(res::pictureSize(row.picture), QSize(60, 60)) << step;
        EXPECT_STREQ(model::zoomTextOf(row.picture), row.text);
        // What the simulated device shows for the step is the same factor.
        EXPECT_EQ(platform::sim::SimPicture::fromValues(step, 0, 0).factor(), row.factor);
    }
    EXPECT_EQ(kMagnifier.zoomPicture(7), kMagnifier.zoomPicture(0)); // no step: the first
    EXPECT_EQ(model::zoomTextOf(res::IDB_HELP), nullptr);
    EXPECT_EQ(kMagnifier.initialStep, 4);
    EXPECT_EQ(kMagnifier.colourModes(), 5);
    EXPECT_EQ(kMagnifier.lockedMarker, 5);
    EXPECT_STREQ(kMagnifier.vendorHex(), "2a3b");
    EXPECT_STREQ(kMagnifier.productHex(), "407f");
}

// A second model is one more row: its devices are found, and nothing of the first changes.
TEST(MagnifierModel, ASecondRowIsASecondModel) {
    static constexpr std::array<device::ZoomStep, 3> kSmallZoom{{
        {2, "2x", res::IDB_ZOOM_4X},
        {3, "3x", res::IDB_ZOOM_5X},
        {4, "4x", res::IDB_ZOOM_6X},
    }};
    static constexpr std::array<MagnifierModel, 2> kTwo{{
        kMagnifier,
        {"Pocket Magnifier", 0x2a3b, 0x4081, "vid_2a3b", "pid_4081", kSmallZoom, 1,
         std::span(model::kVideoMagnifierColours).first(3), 5, 0x03, 1},
    }};
    static_assert(model::idsAgree(kTwo[1]) && model::rowsAreSound(kTwo));
    EXPECT_EQ(device::modelOf("usb#vid_2a3b&pid_407f#A#video-index0", kTwo), &kTwo[0]);
    EXPECT_EQ(device::modelOf("usb#vid_2a3b&pid_4081#B#video-index0", kTwo), &kTwo[1]);
    EXPECT_EQ(device::modelOf("usb#vid_2a3b&pid_4081#B#video-index0"), nullptr);
    EXPECT_TRUE(model::isMakerIdentity("usb#vid_2a3b&pid_4081#B#video-index0", kTwo));
    EXPECT_EQ(kTwo[1].steps(), 3);
    EXPECT_EQ(kTwo[1].zoomBits(0x13), 3);
    EXPECT_FALSE(kTwo[1].isStep(3));
}

// A row that the viewer could not drive does not build: each fault alone fails the check.
TEST(MagnifierModel, ARowThatContradictsItselfIsNotSound) {
    static constexpr model::ColourMode kNameless[] = {
        {nullptr, ", natural colours", "Natural", {0, 0, 0}, {255, 255, 255}}};
    static constexpr model::ColourMode kUnlabelled[] = {
        {"Natural colours", ", natural colours", nullptr, {0, 0, 0}, {255, 255, 255}}};
    static constexpr device::ZoomStep kTextless[] = {{4, nullptr, res::IDB_ZOOM_4X}};
    static constexpr auto row = [](auto change) {
        MagnifierModel m = kMagnifier;
        change(m);
        return m;
    };
    static constexpr std::array<MagnifierModel, 8> kFaulty{{
        row([](MagnifierModel& m) { m.productId = 0x4080; }),
        row([](MagnifierModel& m) { m.initialStep = m.steps(); }),
        row([](MagnifierModel& m) { m.zoomMask = 0x03; }), // step 6 unreachable
        row([](MagnifierModel& m) { m.zoom = {}; }),
        row([](MagnifierModel& m) { m.colours = {}; }),
        row([](MagnifierModel& m) { m.colours = kNameless; }),
        row([](MagnifierModel& m) { m.colours = kUnlabelled; }),
        row([](MagnifierModel& m) {
            m.zoom = kTextless;
            m.initialStep = 0;
        }),
    }};
    static_assert(model::rowsAreSound(std::span(&kMagnifier, 1)));
    for (std::size_t i = 0; i < kFaulty.size(); ++i)
        EXPECT_FALSE(model::rowIsSound(kFaulty[i])) << "row " << i;
    EXPECT_EQ(kMagnifier.colourName(4), std::string("Black on yellow"));
    EXPECT_EQ(kMagnifier.colourName(5), nullptr);
    EXPECT_EQ(kMagnifier.colourName(-1), nullptr);
}

} // namespace
