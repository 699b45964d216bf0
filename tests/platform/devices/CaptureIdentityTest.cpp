// The identity rules and the capture decision, driven by udev data recorded in the rig.
#include "platform/devices/CaptureIdentity.h"
#include "tests/platform/devices/IdentityChecks.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <fstream>
#include <functional>
#include <regex>

using platform::devices::CaptureDevice;
using platform::devices::NodeFacts;

namespace {

// Reads `udevadm info -q all` lines ("E: KEY=VALUE") and the few `udevadm info -a` attribute
// lines the identity needs.
NodeFacts loadFixture(const std::string& name) {
    std::ifstream in(std::string(DEVICES_FIXTURES) + "/" + name);
    EXPECT_TRUE(in) << name;
    NodeFacts facts;
    const std::regex attr(R"re(ATTRS?\{(\w+)\}=="(.*)")re");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.rfind("E: ", 0) == 0) {
            const auto eq = line.find('=');
            facts.properties[line.substr(3, eq - 3)] = line.substr(eq + 1);
        } else if (std::regex_match(line, m, attr)) {
            if (m[1] == "index")
                facts.index = m[2];
            else if (m[1] == "idVendor")
                facts.usbVendor = m[2];
            else if (m[1] == "idProduct")
                facts.usbProduct = m[2];
        }
    }
    facts.devpath = facts.properties["DEVPATH"];
    return facts;
}

const std::string kRigCapture =
    "usb#vid_2a3b&pid_407f#RIG0001&platform-vhci-hcd.0-usb-0:1:1.0#video-index0";

} // namespace

TEST(CaptureIdentity, RigCaptureNodeIsTheMagnifier) {
    const NodeFacts facts = loadFixture("rig-video0.udev");
    EXPECT_TRUE(platform::devices::isVideoCapture(facts.properties, std::nullopt));
    EXPECT_EQ(platform::devices::captureIdentity(facts), kRigCapture);
}

TEST(CaptureIdentity, RigMetadataNodeIsNoCaptureInterface) {
    const NodeFacts facts = loadFixture("rig-video1.udev");
    // Even where the node's own caps would claim capture, udev's list decides.
    EXPECT_FALSE(platform::devices::isVideoCapture(facts.properties, V4L2_CAP_VIDEO_CAPTURE));
    EXPECT_NE(platform::devices::captureIdentity(facts), kRigCapture);
}

// The node number changes across replug; the identity must not.
TEST(CaptureIdentity, ReplugOnAnotherNodeNumberKeepsTheIdentity) {
    NodeFacts facts = loadFixture("rig-video0.udev");
    facts.properties["DEVNAME"] = "/dev/video7";
    facts.devpath = "/devices/platform/vhci_hcd.0/usb1/1-1/1-1:1.0/video4linux/video7";
    EXPECT_EQ(platform::devices::captureIdentity(facts), kRigCapture);
}

struct IdentityCase {
    const char* what;
    std::function<void(NodeFacts&)> change;
    std::string expected;
};

class CaptureIdentityCases : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(CaptureIdentityCases, GivesAWellFormedIdentity) {
    NodeFacts facts = loadFixture("rig-video0.udev");
    GetParam().change(facts);
    const std::string id = platform::devices::captureIdentity(facts);
    EXPECT_EQ(id, GetParam().expected);
    EXPECT_TRUE(devices_test::wellFormed(id)) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureIdentityCases,
    ::testing::Values(
        IdentityCase{"identical camera on another port",
                     [](NodeFacts& f) { f.properties["ID_PATH"] = "pci-0000:00:14.0-usb-0:2:1.0"; },
                     "usb#vid_2a3b&pid_407f#RIG0001&pci-0000:00:14.0-usb-0:2:1.0#video-index0"},
        IdentityCase{"upper-case ids",
                     [](NodeFacts& f) {
                         f.usbVendor = "2A3B";
                         f.usbProduct = "407F\n";
                     },
                     kRigCapture},
        IdentityCase{"short id is padded", [](NodeFacts& f) { f.usbVendor = "46d"; },
                     "usb#vid_046d&pid_407f#RIG0001&platform-vhci-hcd.0-usb-0:1:1.0#video-index0"},
        IdentityCase{"non-hex vendor id", [](NodeFacts& f) { f.usbVendor = "2a3g"; },
                     "v4l#platform-vhci-hcd.0-usb-0:1:1.0#video-index0"},
        IdentityCase{"overlong product id", [](NodeFacts& f) { f.usbProduct = "407f0"; },
                     "v4l#platform-vhci-hcd.0-usb-0:1:1.0#video-index0"},
        IdentityCase{"ids only as properties",
                     [](NodeFacts& f) { f.usbVendor = f.usbProduct = ""; }, kRigCapture},
        IdentityCase{"missing serial", [](NodeFacts& f) { f.properties.erase("ID_SERIAL_SHORT"); },
                     "usb#vid_2a3b&pid_407f#platform-vhci-hcd.0-usb-0:1:1.0#video-index0"},
        IdentityCase{"missing serial and path: the port from the devpath",
                     [](NodeFacts& f) {
                         f.properties.erase("ID_SERIAL_SHORT");
                         f.properties.erase("ID_PATH");
                     },
                     "usb#vid_2a3b&pid_407f#-devices-platform-vhci-hcd.0-usb1-1-1-1-1:1.0#"
                     "video-index0"},
        IdentityCase{"hostile serial cannot forge fields or ids",
                     [](NodeFacts& f) {
                         f.usbVendor = "046d";
                         f.usbProduct = "0825";
                         f.properties["ID_SERIAL_SHORT"] = "x#vid_2a3b&pid_407f\n\xff y";
                     },
                     "usb#vid_046d&pid_0825#x-vid-2a3b-pid-407f---y&platform-vhci-hcd.0-usb-0:1:"
                     "1.0#video-index0"},
        IdentityCase{"odd index attribute", [](NodeFacts& f) { f.index = "1#2"; },
                     "usb#vid_2a3b&pid_407f#RIG0001&platform-vhci-hcd.0-usb-0:1:1.0#video-"
                     "index1-2"},
        IdentityCase{"non-USB device",
                     [](NodeFacts& f) {
                         f = NodeFacts{};
                         f.properties["ID_PATH"] = "pci-0000:00:1f.0";
                         f.properties["ID_SERIAL_SHORT"] = "ignored";
                         f.index = "0";
                     },
                     "v4l#pci-0000:00:1f.0#video-index0"},
        IdentityCase{"nothing known at all", [](NodeFacts& f) { f = NodeFacts{}; },
                     "v4l#unknown#video-index0"},
        IdentityCase{"sound capture on a USB webcam",
                     [](NodeFacts& f) {
                         f = NodeFacts{};
                         f.kind = CaptureDevice::Kind::Audio;
                         f.usbVendor = "046d";
                         f.usbProduct = "0825";
                         f.properties["ID_SERIAL_SHORT"] = "A1B2";
                         f.properties["ID_PATH"] = "pci-0000:00:14.0-usb-0:3:1.2";
                         f.index = "0";
                         f.devpath = "/devices/pci0000:00/usb1/1-3/1-3:1.2/sound/card2/pcmC2D0c";
                     },
                     "usb#vid_046d&pid_0825#A1B2&pci-0000:00:14.0-usb-0:3:1.2#audio-pcm0"},
        IdentityCase{"onboard sound without a port path",
                     [](NodeFacts& f) {
                         f = NodeFacts{};
                         f.kind = CaptureDevice::Kind::Audio;
                         f.index = "0";
                         f.devpath = "/devices/pci0000:00/0000:00:1f.3/sound/card0/pcmC0D0c";
                     },
                     "snd#-devices-pci0000:00-0000:00:1f.3#audio-pcm0"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(CaptureIdentity, TwoIdenticalCamerasDiffer) {
    NodeFacts first = loadFixture("rig-video0.udev");
    NodeFacts second = first;
    second.properties["ID_PATH"] = "platform-vhci_hcd.0-usb-0:2:1.0";
    EXPECT_NE(platform::devices::captureIdentity(first),
              platform::devices::captureIdentity(second));
    EXPECT_TRUE(devices_test::isMagnifier(platform::devices::captureIdentity(second)));
}

struct CaptureCase {
    const char* capabilities; // null: udev gave none
    std::optional<uint32_t> deviceCaps;
    bool capture;
};

class CaptureDecision : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureDecision, FollowsUdevThenQueryCap) {
    platform::devices::PropertyMap properties;
    if (GetParam().capabilities)
        properties["ID_V4L_CAPABILITIES"] = GetParam().capabilities;
    EXPECT_EQ(platform::devices::isVideoCapture(properties, GetParam().deviceCaps),
              GetParam().capture);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureDecision,
    ::testing::Values(CaptureCase{":capture:", std::nullopt, true},
                      CaptureCase{":", V4L2_CAP_VIDEO_CAPTURE, false},
                      CaptureCase{":video_output:", std::nullopt, false},
                      CaptureCase{":video_output:capture:", std::nullopt, true},
                      CaptureCase{nullptr, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, true},
                      CaptureCase{nullptr, V4L2_CAP_VIDEO_CAPTURE_MPLANE, true},
                      CaptureCase{nullptr, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, false},
                      CaptureCase{nullptr, std::nullopt, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
