// The real udev bus: enumeration here (whatever it finds) and, inside the rig, the emulated
// magnifier with its hot-plug events.
#include "platform/devices/UdevDeviceBus.h"
#include "tests/platform/devices/IdentityChecks.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/netlink.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using platform::devices::CaptureDevice;
using platform::devices::UdevDeviceBus;

TEST(UdevDeviceBus, EnumerationListsOnlyWellFormedInterfaces) {
    UdevDeviceBus bus;
    const auto devices = bus.devices();
    bool soundSeen = false;
    for (const auto& device : devices) {
        EXPECT_TRUE(devices_test::wellFormed(device.identity)) << device.identity;
        EXPECT_EQ(bool(device.makeBackend), device.kind == CaptureDevice::Kind::Video);
        EXPECT_FALSE(device.node.empty());
        if (device.kind == CaptureDevice::Kind::Audio)
            soundSeen = true;
        else
            EXPECT_FALSE(soundSeen) << "video listed after sound";
        EXPECT_TRUE(bus.find(device.identity));
    }
    EXPECT_FALSE(bus.find("usb#vid_0000&pid_0000#none#video-index0"));
}

namespace {

bool rigExpected() {
    const char* flag = std::getenv("TAVELIN_EXPECT_RIG_CAMERA");
    return flag && std::string(flag) == "1";
}

std::vector<CaptureDevice> magnifiers(const UdevDeviceBus& bus) {
    std::vector<CaptureDevice> out;
    for (auto& device : bus.devices()) {
        if (devices_test::isMagnifier(device.identity))
            out.push_back(device);
    }
    return out;
}

// Where the kernel sends its device events to a process that asks, a udev watch can listen;
// the reason why not otherwise.
std::optional<std::string> noDeviceEvents() {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return std::string("no netlink socket for the kernel's device events: ") +
               std::strerror(errno);
    ::close(fd);
    return std::nullopt;
}

bool runHelper(const QString& program) {
    return QProcess::execute(program, {}) == 0;
}

} // namespace

// Two at once, as a re-registration makes the new watch before the old one goes; both quiet
// while nothing is plugged, and both end cleanly.
TEST(UdevDeviceBus, WatchComesUpWhereTheKernelSendsDeviceEvents) {
    if (const auto why = noDeviceEvents()) {
        if (rigExpected())
            FAIL() << *why;
        GTEST_SKIP() << *why;
    }
    UdevDeviceBus bus;
    auto first = bus.watch();
    auto second = bus.watch();
    ASSERT_TRUE(first) << "no udev watch, although device events can be heard here";
    ASSERT_TRUE(second) << "no second udev watch beside the first";
    int events = 0;
    for (auto* watch : {first.get(), second.get()}) {
        QObject::connect(watch, &platform::devices::DeviceWatch::deviceArrived, [&] { ++events; });
        QObject::connect(watch, &platform::devices::DeviceWatch::deviceRemoved, [&] { ++events; });
    }
    QTest::qWait(50); // let a notifier fire if anything is queued
    EXPECT_EQ(events, 0) << "a change reported with nothing plugged or unplugged";
    first.reset();
    second.reset();
}

TEST(UdevDeviceBusRig, ListsExactlyOneMagnifierCaptureInterface) {
    if (!rigExpected())
        GTEST_SKIP() << "set TAVELIN_EXPECT_RIG_CAMERA=1 inside the rig";
    UdevDeviceBus bus;
    const auto found = magnifiers(bus);
    ASSERT_EQ(found.size(), 1u);
    std::printf("rig identity: %s\nrig label: %s\nrig node: %s\n", found[0].identity.c_str(),
                found[0].label.c_str(), found[0].node.c_str());
    EXPECT_EQ(found[0].kind, CaptureDevice::Kind::Video);
    EXPECT_EQ(found[0].node.rfind("/dev/video", 0), 0u);
    EXPECT_TRUE(devices_test::wellFormed(found[0].identity));
}

TEST(UdevDeviceBusRig, MonitorSeesUnplugAndPlugWithTheSameIdentity) {
    if (!rigExpected())
        GTEST_SKIP() << "set TAVELIN_EXPECT_RIG_CAMERA=1 inside the rig";
    UdevDeviceBus bus;
    const auto before = magnifiers(bus);
    ASSERT_EQ(before.size(), 1u);
    auto watch = bus.watch();
    ASSERT_TRUE(watch) << "no udev monitor in the rig";
    std::vector<std::string> arrived, removed;
    QObject::connect(watch.get(), &platform::devices::DeviceWatch::deviceArrived,
                     [&](QString id) { arrived.push_back(id.toStdString()); });
    QObject::connect(watch.get(), &platform::devices::DeviceWatch::deviceRemoved,
                     [&](QString id) { removed.push_back(id.toStdString()); });

    ASSERT_TRUE(runHelper("rig-unplug"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.empty(); }, 20000));
    QTest::qWait(500); // the metadata node's removal must add nothing
    EXPECT_EQ(removed, std::vector<std::string>{before[0].identity});
    EXPECT_TRUE(magnifiers(bus).empty());

    ASSERT_TRUE(runHelper("rig-plug"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.empty(); }, 20000));
    QTest::qWait(500);
    EXPECT_EQ(arrived, std::vector<std::string>{before[0].identity});
    const auto after = magnifiers(bus);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].identity, before[0].identity);
}
