// The device list for support, made from the simulated devices: every device, which one is
// the magnifier, its six values as the device holds them and the formats it offers now.

#include "app/DeviceReport.h"
#include "platform/devices/SimulatedDeviceBus.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using platform::sim::Fault;
using platform::sim::Property;

// The lines of one device's block, from its heading to the next blank line.
QStringList blockOf(const QString& report, const QString& heading) {
    const QStringList lines = report.split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return {};
    QStringList block;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        block << lines[i].simplified();
    return block;
}

TEST(DeviceReport, ListsEveryDeviceAndTheMagnifiersValuesAndFormats) {
    platform::devices::SimulatedDeviceBus bus;
    bus.plug("webcam");
    bus.plug("magnifier");
    platform::sim::SimDeviceState& magnifier = *bus.state("magnifier");
    magnifier.setValue(Property::Zoom, 2);
    magnifier.setValue(Property::Brightness, 3);
    magnifier.setValue(Property::Backlight, 1);
    magnifier.setValue(Property::Gamma, 7);
    magnifier.setValue(Property::Hue, 40);
    magnifier.setValue(Property::Saturation, 0x1234);
    magnifier.setFault(Fault::Refuse720p, true);

    const QString report = DeviceReport(bus).text();
    const auto devices = bus.devices();
    EXPECT_TRUE(report.startsWith(QStringLiteral("capture devices: %1\n").arg(devices.size())))
        << qPrintable(report);

    const QStringList found = blockOf(report, QStringLiteral("video: Video Magnifier"));
    const QStringList expected{
        QStringLiteral("identity: usb#vid_2a3b&pid_407f#SIM0001#video-index0"),
        QStringLiteral("node: (simulated)"),
        QStringLiteral("magnifier: yes"),
        QStringLiteral("zoom: 2"),
        QStringLiteral("brightness: 3"),
        QStringLiteral("backlight: 1"),
        QStringLiteral("gamma: 7"),
        QStringLiteral("hue: 40"),
        QStringLiteral("saturation: 4660"),
    };
    EXPECT_EQ(found.mid(0, expected.size()), expected) << qPrintable(report);
    // The formats are read now: no 1280x720 while the device refuses it, then again.
    const auto formats = [&bus] {
        return blockOf(DeviceReport(bus).text(), QStringLiteral("video: Video Magnifier"))
            .filter(QRegularExpression(QStringLiteral("^format: ")));
    };
    const QStringList refused = formats();
    EXPECT_FALSE(refused.filter(QStringLiteral("MJPG 640x480, ")).isEmpty()) << qPrintable(report);
    EXPECT_FALSE(refused.filter(QStringLiteral("YUYV 640x480, ")).isEmpty()) << qPrintable(report);
    EXPECT_TRUE(refused.filter(QStringLiteral("1280x720")).isEmpty()) << qPrintable(report);
    EXPECT_EQ(found.size(), expected.size() + refused.size()) << qPrintable(report);
    magnifier.setFault(Fault::Refuse720p, false);
    EXPECT_TRUE(formats().contains(QStringLiteral("format: MJPG 1280x720, 60 fps")));

    // The webcam and its microphone: listed, not the magnifier, no magnifier values.
    int webcamBlocks = 0;
    for (const auto& device : devices) {
        if (device.identity.find("vid_046d") == std::string::npos)
            continue;
        ++webcamBlocks;
        const bool video = device.kind == platform::devices::CaptureDevice::Kind::Video;
        const QStringList block =
            blockOf(report, (video ? QStringLiteral("video: ") : QStringLiteral("sound: ")) +
                                QString::fromStdString(device.label));
        ASSERT_FALSE(block.isEmpty()) << device.label << "\n" << qPrintable(report);
        EXPECT_EQ(block[0], QStringLiteral("identity: ") + QString::fromStdString(device.identity));
        EXPECT_EQ(block[2], QStringLiteral("magnifier: no"));
        EXPECT_FALSE(block.join(QLatin1Char('\n')).contains(QStringLiteral("zoom:")));
    }
    EXPECT_EQ(webcamBlocks, 2);
}

TEST(DeviceReport, AnUnreadableValueIsSaidSoAndAnEmptyBusListsNothing) {
    platform::devices::SimulatedDeviceBus bus;
    EXPECT_EQ(DeviceReport(bus).text(), QStringLiteral("capture devices: 0\n"));

    bus.plug("magnifier2");
    bus.state("magnifier2")->setFault(Fault::ReadError, true);
    const QString report = DeviceReport(bus).text();
    EXPECT_TRUE(report.contains(QStringLiteral("magnifier:   yes"))) << qPrintable(report);
    for (const char* name : {"zoom", "brightness", "backlight", "gamma", "hue", "saturation"})
        EXPECT_TRUE(report.contains(
            QRegularExpression(QStringLiteral("\\n  %1: +unreadable \\(error [0-9a-f]{8}\\)\\n")
                                   .arg(QLatin1String(name)))))
            << name << "\n"
            << qPrintable(report);
}

// A bus that lists what the test gives it, as udev would hand over a device's own strings.
class ListedBus : public platform::devices::DeviceBus {
public:
    explicit ListedBus(std::vector<platform::devices::CaptureDevice> devices)
        : m_devices(std::move(devices)) {}
    std::vector<platform::devices::CaptureDevice> devices() const override { return m_devices; }
    std::unique_ptr<platform::devices::DeviceWatch> watch() override { return nullptr; }

private:
    std::vector<platform::devices::CaptureDevice> m_devices;
};

TEST(DeviceReport, DeviceStringsCannotSplitALineOrDriveTheTerminal) {
    struct Case {
        const char* raw;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"Cam\nidentity:    usb#vid_2a3b&pid_407f#fake",
         "Cam\\nidentity:    usb#vid_2a3b&pid_407f#fake"},
        {"\x1b[2J\x1b[Hcleared", "\\x1b[2J\\x1b[Hcleared"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"back\rspace\ttab\x7f\x01", "back\\rspace\\ttab\\x7f\\x01"},
        {"C:\\x1b is no escape", "C:\\\\x1b is no escape"},
        {"\xc2\x9b"
         "2J",
         "\\u009b2J"}, // the 8-bit CSI, as UTF-8
        {"Lupe f\xc3\xbcr Gr\xc3\xb6\xc3\x9f"
         "e \xe2\x80\x94 \xe6\x94\xbe\xe5\xa4\xa7",
         "Lupe f\xc3\xbcr Gr\xc3\xb6\xc3\x9f"
         "e \xe2\x80\x94 \xe6\x94\xbe\xe5\xa4\xa7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        platform::devices::CaptureDevice sound;
        sound.kind = platform::devices::CaptureDevice::Kind::Audio;
        sound.label = c.raw;
        sound.identity = std::string("usb#vid_1234&pid_5678#") + c.raw + "#audio-index0";
        sound.node = std::string("hw:") + c.raw;
        const ListedBus bus({sound});
        const QString report = DeviceReport(bus).text();
        const QString shown = QString::fromUtf8(c.shown);
        const QStringList block = blockOf(report, QStringLiteral("sound: ") + shown);
        ASSERT_EQ(block.size(), 3) << qPrintable(report);
        EXPECT_EQ(block[0], QStringLiteral("identity: usb#vid_1234&pid_5678#%1#audio-index0")
                                .arg(shown)
                                .simplified());
        EXPECT_EQ(block[1], (QStringLiteral("node: hw:") + shown).simplified());
        // One line per field, and nothing a terminal would act on.
        EXPECT_EQ(report.count(QLatin1Char('\n')), 6) << qPrintable(report);
        for (const QChar ch : report)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control)
                << "control character " << int(ch.unicode());
    }
}

} // namespace
