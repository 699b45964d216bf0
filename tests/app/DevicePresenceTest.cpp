// The presence rule over the identities the device bus lists, including identities built
// from a real camera's recorded udev properties.

#include "app/DevicePresence.h"
#include "platform/devices/CaptureIdentity.h"
#include "platform/devices/DeviceBus.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A bus with a fixed listing: the presence rule is all that runs.
class FixedBus : public platform::devices::DeviceBus {
public:
    explicit FixedBus(std::vector<std::string> identities,
                      platform::devices::ListingEnd end = platform::devices::ListingEnd::Complete)
        : m_end(end) {
        for (auto& identity : identities)
            m_devices.push_back(
                {platform::devices::CaptureDevice::Kind::Video, identity, "label", "", {}});
    }
    std::vector<platform::devices::CaptureDevice> devices() const override { return m_devices; }
    platform::devices::Listing list() const override { return {m_devices, m_end}; }
    std::unique_ptr<platform::devices::DeviceWatch> watch() override { return nullptr; }

private:
    std::vector<platform::devices::CaptureDevice> m_devices;
    platform::devices::ListingEnd m_end;
};

// Collects what the presence test writes to its logging category.
class DebugLines {
public:
    DebugLines() {
        s_lines = &m_lines;
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.presence.debug=true"));
        m_previous = qInstallMessageHandler(&DebugLines::handle);
    }
    ~DebugLines() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (s_lines && QLatin1String(context.category) == QLatin1String("tavelin.presence"))
            *s_lines << text;
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

struct PresenceCase {
    const char* name;
    std::vector<std::string> identities;
    bool present;
};

class Presence : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(Presence, BothIdsInOneIdentityMakeTheMagnifier) {
    FixedBus bus(GetParam().identities);
    platform::devices::setDeviceBus(&bus);
    EXPECT_EQ(IsDevicePresent("vid_2a3b", "pid_407f"), GetParam().present);
    platform::devices::setDeviceBus(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Identities, Presence,
    ::testing::Values(
        PresenceCase{"BothIds", {"usb#vid_2a3b&pid_407f#RIG0001#video-index0"}, true},
        PresenceCase{"AfterOtherDevices",
                     {"usb#vid_046d&pid_0825#A#video-index0", "usb#vid_046d&pid_0825#A#audio-pcm0",
                      "usb#vid_2a3b&pid_407f#B#video-index0"},
                     true},
        PresenceCase{"UpperCaseIds", {"usb#VID_2A3B&PID_407F#RIG0001#video-index0"}, false},
        PresenceCase{"OtherVendorsProduct", {"usb#vid_046d&pid_407f#X#video-index0"}, false},
        PresenceCase{"VendorsOtherProduct", {"usb#vid_2a3b&pid_4080#X#video-index0"}, false},
        PresenceCase{
            "IdsOnTwoDevices",
            {"usb#vid_2a3b&pid_4080#X#video-index0", "usb#vid_046d&pid_407f#Y#video-index0"},
            false},
        PresenceCase{"NoDevices", {}, false}),
    [](const auto& info) { return info.param.name; });

TEST(PresenceEnumeration, EndsWithItsDebugLineAndKeepsTheBusOrder) {
    FixedBus bus({"b", "a", "c"});
    platform::devices::setDeviceBus(&bus);
    DebugLines debug;
    std::vector<std::string> paths{"kept"};
    EnumerateCaptureInterfaces(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"kept", "b", "a", "c"})) << "appended in order";
    EXPECT_EQ(debug.lines(), QStringList{"No more interface"});
    platform::devices::setDeviceBus(nullptr);
}

struct FailureCase {
    const char* name;
    platform::devices::ListingEnd end;
    QStringList lines;
    bool present; // the magnifier was collected before the failure
};

class PresenceFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PresenceFailure, IsADebugLineAndTheCollectedIdentitiesDecide) {
    const FailureCase& c = GetParam();
    FixedBus bus({"usb#vid_2a3b&pid_407f#RIG0001#video-index0"}, c.end);
    platform::devices::setDeviceBus(&bus);
    DebugLines debug;
    EXPECT_EQ(IsDevicePresent("vid_2a3b", "pid_407f"), c.present);
    EXPECT_EQ(debug.lines(), c.lines);
    platform::devices::setDeviceBus(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PresenceFailure,
    ::testing::Values(FailureCase{"Walk",
                                  platform::devices::ListingEnd::EnumerationFailed,
                                  {"SetupDiEnumDeviceInterfaces Error"},
                                  true},
                      FailureCase{"Vanished",
                                  platform::devices::ListingEnd::UnreadableDevice,
                                  {"SetupDiGetDeviceInterfaceDetail Error", "No more interface"},
                                  true},
                      FailureCase{
                          "NoSet", platform::devices::ListingEnd::NoInterfaceSet, {}, false}),
    [](const auto& info) { return info.param.name; });

// The udev facts of a real uvcvideo camera node and its metadata node, as recorded.
platform::devices::NodeFacts recordedNode(const char* file, const char* index) {
    platform::devices::NodeFacts facts;
    QFile in(QStringLiteral(TAVELIN_UDEV_FIXTURES "/") + QLatin1String(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    QTextStream lines(&in);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (!line.startsWith(QLatin1String("E: ")))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        facts.properties[line.mid(3, eq - 3).toStdString()] = line.mid(eq + 1).toStdString();
    }
    facts.usbVendor = facts.properties["ID_VENDOR_ID"];
    facts.usbProduct = facts.properties["ID_MODEL_ID"];
    facts.index = index;
    facts.devpath = facts.properties["DEVPATH"];
    return facts;
}

TEST(PresenceOfARealCamera, ItsCaptureNodeIsTheMagnifierAndItsMetadataNodeIsNoInterface) {
    const platform::devices::NodeFacts capture = recordedNode("rig-video0.udev", "0");
    const platform::devices::NodeFacts metadata = recordedNode("rig-video1.udev", "1");
    ASSERT_TRUE(platform::devices::isVideoCapture(capture.properties, std::nullopt));
    ASSERT_FALSE(platform::devices::isVideoCapture(metadata.properties, std::nullopt));
    FixedBus bus({platform::devices::captureIdentity(capture)});
    platform::devices::setDeviceBus(&bus);
    EXPECT_TRUE(IsDevicePresent("vid_2a3b", "pid_407f"));
    platform::devices::setDeviceBus(nullptr);
}

} // namespace
