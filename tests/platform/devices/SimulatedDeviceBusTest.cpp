// The simulated bus: order, plug and unplug, watches, find(), each device's backend.
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/backends/CaptureBackend.h"
#include "platform/sim/SimColour.h"
#include "platform/sim/SimFrameRenderer.h"
#include "platform/sim/SimPicture.h"
#include "res/MagnifierModel.h"
#include "tests/platform/devices/IdentityChecks.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <thread>

using platform::devices::CaptureDevice;
using platform::devices::SimulatedDeviceBus;

namespace {

std::vector<std::string> labels(const std::vector<CaptureDevice>& devices) {
    std::vector<std::string> out;
    for (auto& d : devices)
        out.push_back(d.label);
    return out;
}

// Collects a watch's signals with the thread each was delivered on.
struct Recorder {
    std::vector<std::string> events;
    std::vector<QThread*> threads;

    explicit Recorder(platform::devices::DeviceWatch& watch) {
        QObject::connect(&watch, &platform::devices::DeviceWatch::deviceArrived,
                         [this](QString id) {
                             events.push_back("+" + id.toStdString());
                             threads.push_back(QThread::currentThread());
                         });
        QObject::connect(&watch, &platform::devices::DeviceWatch::deviceRemoved,
                         [this](QString id) {
                             events.push_back("-" + id.toStdString());
                             threads.push_back(QThread::currentThread());
                         });
    }
};

// The zoom as the device's own backend reads it; -1 when it cannot.
LONG zoomThroughBackend(const CaptureDevice& device) {
    if (!device.makeBackend)
        return -1;
    LONG value = -1, flags = 0;
    const HRESULT hr = device.makeBackend()->get(platform::v4l2::PropertySet::CameraControl,
                                                 CameraControl_Zoom, value, flags);
    return hr == S_OK ? value : -1;
}

void drainEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(SimulatedDeviceBus, StartsEmptyAndKnowsItsDevices) {
    SimulatedDeviceBus bus;
    EXPECT_TRUE(bus.devices().empty());
    for (const auto& name : SimulatedDeviceBus::names()) {
        ASSERT_NE(bus.state(name), nullptr) << name;
        EXPECT_FALSE(bus.state(name)->plugged());
    }
    EXPECT_EQ(bus.state("nonesuch"), nullptr);
    EXPECT_FALSE(bus.plug("nonesuch"));
    EXPECT_FALSE(bus.unplug("nonesuch"));
}

TEST(SimulatedDeviceBus, DevicesHaveTheirIdentitiesAndLabels) {
    SimulatedDeviceBus bus;
    for (const auto& name : SimulatedDeviceBus::names())
        bus.plug(name);
    const auto devices = bus.devices();
    ASSERT_EQ(devices.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"usb#vid_2a3b&pid_407f#SIM0001#video-index0", "Video Magnifier"},
        {"usb#vid_2a3b&pid_407f#SIM0002#video-index0", "Video Magnifier"},
        {"usb#vid_046d&pid_0825#SIM0003#video-index0", "USB Webcam"},
        {"usb#vid_2a3b&pid_4080#SIM0004#video-index0", "Document Camera"},
        {"usb#vid_046d&pid_0825#SIM0003#audio-pcm0", "USB Webcam Microphone"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(devices[i].identity, expected[i].first);
        EXPECT_EQ(devices[i].label, expected[i].second);
        EXPECT_TRUE(devices[i].node.empty());
        EXPECT_TRUE(devices_test::wellFormed(devices[i].identity));
    }
    EXPECT_EQ(devices[4].kind, CaptureDevice::Kind::Audio);
    for (const auto& device : devices)
        EXPECT_EQ(bool(device.makeBackend), device.kind == CaptureDevice::Kind::Video)
            << device.identity;
    EXPECT_FALSE(devices_test::isMagnifier(devices[3].identity)); // same maker, other product
}

TEST(SimulatedDeviceBus, OrderIsPlugOrderVideoBeforeSound) {
    SimulatedDeviceBus bus;
    bus.plug("webcam");
    bus.plug("magnifier2");
    bus.plug("magnifier");
    EXPECT_EQ(labels(bus.devices()),
              (std::vector<std::string>{"USB Webcam", "Video Magnifier", "Video Magnifier",
                                        "USB Webcam Microphone"}));
    bus.unplug("webcam");
    bus.plug("webcam"); // replugged: now the last
    const auto devices = bus.devices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_NE(devices[0].identity.find("SIM0002"), std::string::npos);
    EXPECT_EQ(devices[2].label, "USB Webcam");
    EXPECT_TRUE(bus.state("webcam")->plugged());
}

TEST(SimulatedDeviceBus, FindSeesOnlyPresentDevices) {
    SimulatedDeviceBus bus;
    const std::string id = "usb#vid_2a3b&pid_407f#SIM0001#video-index0";
    EXPECT_FALSE(bus.find(id));
    bus.plug("magnifier");
    bus.plug("magnifier2");
    bus.state("magnifier")->setValue(platform::sim::Property::Zoom, 2);
    bus.state("magnifier2")->setValue(platform::sim::Property::Zoom, 5);
    ASSERT_TRUE(bus.find(id));
    EXPECT_EQ(zoomThroughBackend(*bus.find(id)), 2) << "the backend of the device found";
    bus.unplug("magnifier");
    EXPECT_FALSE(bus.find(id));
    EXPECT_FALSE(bus.find(""));
}

TEST(SimulatedDeviceBus, WatchSignalsAreQueuedPerInterface) {
    SimulatedDeviceBus bus;
    auto watch = bus.watch();
    ASSERT_TRUE(watch);
    Recorder recorder(*watch);
    bus.plug("webcam");
    EXPECT_TRUE(recorder.events.empty()) << "delivered from inside plug()";
    drainEvents();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"+usb#vid_046d&pid_0825#SIM0003#video-index0",
                                        "+usb#vid_046d&pid_0825#SIM0003#audio-pcm0"}));
    recorder.events.clear();
    bus.unplug("webcam");
    EXPECT_TRUE(recorder.events.empty());
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "-usb#vid_046d&pid_0825#SIM0003#video-index0");
}

TEST(SimulatedDeviceBus, DoublePlugAndUnplugAreHarmlessAndSilent) {
    SimulatedDeviceBus bus;
    auto watch = bus.watch();
    Recorder recorder(*watch);
    EXPECT_TRUE(bus.unplug("magnifier"));
    EXPECT_TRUE(bus.plug("magnifier"));
    EXPECT_TRUE(bus.plug("magnifier"));
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(bus.devices().size(), 1u);
    EXPECT_TRUE(bus.unplug("magnifier"));
    EXPECT_TRUE(bus.unplug("magnifier"));
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_FALSE(bus.state("magnifier")->plugged());
}

TEST(SimulatedDeviceBus, EveryLiveWatchHearsAndDeadOnesAreForgotten) {
    SimulatedDeviceBus bus;
    auto first = bus.watch();
    auto second = bus.watch();
    Recorder a(*first), b(*second);
    bus.plug("magnifier");
    second.reset(); // its queued signal must die with it
    drainEvents();
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_TRUE(b.events.empty());
    bus.unplug("magnifier"); // must not touch the destroyed watch
    drainEvents();
    EXPECT_EQ(a.events.size(), 2u);
}

TEST(SimulatedDeviceBus, WatchOutlivingTheBusIsSafe) {
    auto bus = std::make_unique<SimulatedDeviceBus>();
    auto watch = bus->watch();
    ASSERT_TRUE(watch);
    bus.reset();
    watch.reset();
}

TEST(SimulatedDeviceBus, PlugFromAnotherThreadIsDeliveredOnTheWatchThread) {
    SimulatedDeviceBus bus;
    auto watch = bus.watch();
    Recorder recorder(*watch);
    std::thread worker([&] {
        bus.plug("magnifier");
        bus.unplug("magnifier");
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 2; }, 10000));
    for (QThread* thread : recorder.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(recorder.events[0][0], '+');
    EXPECT_EQ(recorder.events[1][0], '-');
}

TEST(SimulatedDeviceBus, StateOutlivesUnplugAndReachesTheBackend) {
    SimulatedDeviceBus bus;
    bus.state("webcam")->setValue(platform::sim::Property::Zoom, 3);
    bus.plug("webcam");
    bus.unplug("webcam");
    bus.plug("webcam");
    EXPECT_EQ(bus.state("webcam")->value(platform::sim::Property::Zoom), 3);
    ASSERT_FALSE(bus.devices().empty());
    EXPECT_EQ(zoomThroughBackend(bus.devices().front()), 3);
}

TEST(DeviceBus, ProcessWideBusIsNeverNull) {
    EXPECT_TRUE(platform::devices::deviceBus().devices().empty());
    EXPECT_FALSE(platform::devices::deviceBus().watch());
    SimulatedDeviceBus bus;
    bus.plug("magnifier");
    platform::devices::setDeviceBus(&bus);
    EXPECT_EQ(platform::devices::deviceBus().devices().size(), 1u);
    platform::devices::setDeviceBus(nullptr);
    EXPECT_TRUE(platform::devices::deviceBus().devices().empty());
}

// Another model's row is simulated whole: its identity and name, the ranges its zoom table and
// colour modes give, and a picture in its factors and its colours.
TEST(SimulatedDeviceBus, TheMagnifiersAreOfTheModelRowGiven) {
    using platform::sim::Property;
    using platform::sim::Rgb;
    static constexpr model::ZoomStep kZoom[] = {
        {2, "2x", res::IDB_ZOOM_4X}, {4, "4x", res::IDB_ZOOM_5X}, {8, "8x", res::IDB_ZOOM_6X}};
    static constexpr model::ColourMode kColours[] = {
        {"Natural colours", ", natural colours", "Natural", {40, 40, 40}, {235, 225, 200}},
        {"Red on green", ", red on green", "Red\non green", {255, 0, 0}, {0, 255, 0}}};
    static constexpr model::MagnifierModel kPocket{.name = "Pocket Magnifier",
                                                   .vendorId = 0x2a3b,
                                                   .productId = 0x4081,
                                                   .vendorMatch = "vid_2a3b",
                                                   .productMatch = "pid_4081",
                                                   .zoom = kZoom,
                                                   .initialStep = 1,
                                                   .colours = kColours,
                                                   .lockedMarker = 5,
                                                   .zoomMask = 0x03,
                                                   .handMask = 1};
    static_assert(model::rowIsSound(kPocket));
    const std::span<const model::MagnifierModel> pocket(&kPocket, 1);

    SimulatedDeviceBus bus(kPocket);
    bus.plug("magnifier");
    bus.plug("maker-other");
    const std::vector<CaptureDevice> devices = bus.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(model::modelOf(devices[0].identity, pocket), &kPocket) << devices[0].identity;
    EXPECT_EQ(devices[0].label, "Pocket Magnifier");
    EXPECT_EQ(model::modelOf(devices[1].identity, pocket), nullptr);
    EXPECT_TRUE(model::isMakerIdentity(devices[1].identity, pocket));

    platform::sim::SimDeviceState& state = *bus.state("magnifier");
    const auto range = [&](Property p) {
        const auto r = state.range(p);
        return std::array{r.min, r.max, r.defaultValue};
    };
    EXPECT_EQ(range(Property::Zoom), (std::array{0, 2, 1}));
    EXPECT_EQ(range(Property::Brightness), (std::array{0, 1, 0}));
    EXPECT_EQ(state.value(Property::Zoom), 1);

    // A value past the table is step 0, as on the device; each step has the row's factor.
    for (const auto& [zoom, factor] : {std::pair{0, 2}, {2, 8}, {3, 2}, {0x12, 8}}) {
        state.setValue(Property::Zoom, zoom);
        EXPECT_EQ(platform::sim::SimPicture::fromState(state).factor(), factor) << zoom;
    }
    // The picture is in the mode's ink and paper alone.
    state.setValue(Property::Brightness, 1);
    const platform::sim::SimPicture picture = platform::sim::SimPicture::fromState(state);
    const int width = 640, height = 480;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * 2 * height);
    platform::sim::SimFrameRenderer renderer;
    ASSERT_TRUE(renderer.render(frame.data(), width * 2, width, height, picture, 0));
    const uint8_t paper = platform::sim::rgbToYuv(Rgb{0, 255, 0}).y;
    const uint8_t ink = platform::sim::rgbToYuv(Rgb{255, 0, 0}).y;
    std::map<uint8_t, int> lumas;
    for (int y = platform::sim::SimFrameRenderer::kOverlayRows; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++lumas[frame[(static_cast<size_t>(y) * width + x) * 2]];
    EXPECT_GT(lumas[paper], 0);
    EXPECT_GT(lumas[ink], 0);
    EXPECT_EQ(lumas.size(), 2u);
}
