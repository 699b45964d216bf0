// Against a real camera node named by TAVELIN_V4L2_NODE; skipped when it names none.
#include "platform/v4l2/CameraControls.h"
#include "platform/v4l2/FormatList.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace platform::v4l2 {
namespace {

std::string fourccText(uint32_t fourcc) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += static_cast<char>((fourcc >> shift) & 0xff);
    return text;
}

class RealNodeTest : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("TAVELIN_V4L2_NODE");
        if (path == nullptr || *path == '\0')
            GTEST_SKIP() << "TAVELIN_V4L2_NODE names no video node";
        node = VideoNode(path);
    }

    VideoNode node{""};
};

TEST_F(RealNodeTest, ReadsTheSixControls) {
    CameraControls controls(node);
    const struct {
        const char* name;
        PropertySet set;
        long property;
    } six[] = {
        {"zoom", PropertySet::CameraControl, CameraControl_Zoom},
        {"brightness", PropertySet::ProcAmp, VideoProcAmp_Brightness},
        {"backlight", PropertySet::ProcAmp, VideoProcAmp_BacklightCompensation},
        {"gamma", PropertySet::ProcAmp, VideoProcAmp_Gamma},
        {"hue", PropertySet::ProcAmp, VideoProcAmp_Hue},
        {"saturation", PropertySet::ProcAmp, VideoProcAmp_Saturation},
    };
    for (const auto& p : six) {
        int32_t value = 0;
        long flags = 0;
        Range range;
        const Result read = controls.get(p.set, p.property, value, flags);
        const Result ranged = controls.range(p.set, p.property, range);
        EXPECT_TRUE(read.ok()) << p.name << ": " << read.message();
        EXPECT_TRUE(ranged.ok()) << p.name << ": " << ranged.message();
        EXPECT_EQ(flags, VideoProcAmp_Flags_Manual) << p.name;
        std::cout << p.name << " = " << value << " (range " << range.min << ".." << range.max
                  << " step " << range.step << " default " << range.defaultValue << " flags "
                  << range.flags << ")\n";
    }
}

TEST_F(RealNodeTest, WritesZoomAndReadsItBack) {
    CameraControls controls(node);
    const PropertySet C = PropertySet::CameraControl;
    int32_t before = 0;
    long flags = 0;
    Range range;
    ASSERT_TRUE(controls.get(C, CameraControl_Zoom, before, flags).ok());
    ASSERT_TRUE(controls.range(C, CameraControl_Zoom, range).ok());
    const int32_t wanted = before == range.min ? range.max : range.min;
    const Result written = controls.set(C, CameraControl_Zoom, wanted, CameraControl_Flags_Manual);
    ASSERT_TRUE(written.ok()) << written.message();
    int32_t after = 0;
    ASSERT_TRUE(controls.get(C, CameraControl_Zoom, after, flags).ok());
    EXPECT_EQ(after, wanted);
    std::cout << "zoom " << before << " -> wrote " << wanted << " -> read " << after << "\n";
    EXPECT_TRUE(controls.set(C, CameraControl_Zoom, before, CameraControl_Flags_Manual).ok());
}

TEST_F(RealNodeTest, EnumeratesFormats) {
    FormatList list(node);
    const Result listed = list.enumerate();
    ASSERT_TRUE(listed.ok()) << listed.message();
    EXPECT_FALSE(list.formats().empty());
    for (const Format& f : list.formats()) {
        std::cout << fourccText(f.fourcc) << " " << f.width << "x" << f.height << ":";
        for (const Fraction& i : f.intervals)
            std::cout << " " << i.numerator << "/" << i.denominator;
        std::cout << "\n";
    }
    Format current;
    const Result now = list.current(current);
    ASSERT_TRUE(now.ok()) << now.message();
    std::cout << "current " << fourccText(current.fourcc) << " " << current.width << "x"
              << current.height;
    for (const Fraction& i : current.intervals)
        std::cout << " " << i.numerator << "/" << i.denominator;
    std::cout << "\n";
    EXPECT_TRUE(std::any_of(list.formats().begin(), list.formats().end(), [&](const Format& f) {
        return f.fourcc == current.fourcc && f.width == current.width && f.height == current.height;
    }));
}

} // namespace
} // namespace platform::v4l2
