// The status read with any property values the device may answer (and reads that fail), on
// the real engine and capture filter of the simulated magnifier: the fields stay in the
// ranges the viewer relies on and the reading aids stay inside the picture.

#include "capture/CAMCap.h"
#include "device/ReadingGeometry.h"
#include "device/StatusProtocol.h"
#include "platform/devices/DeviceBus.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/media/MediaClasses.h"

#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

using platform::sim::Fault;
using platform::sim::Property;

struct Rig {
    Rig() {
        platform::media::registerMediaClasses();
        bus.plug("magnifier");
        platform::devices::setDeviceBus(&bus);
        cap.setErrorSink([](QWidget*, const QString&) {});
        cap.setProfilePath(dir.filePath(QStringLiteral("tavelin.ini")));
        cap.Initialize(nullptr, nullptr, nullptr, nullptr);
    }
    QTemporaryDir dir;
    platform::devices::SimulatedDeviceBus bus;
    CAMCap cap;
    device::StatusProtocol protocol{cap, [] { return true; }};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig* rig = new Rig;
    FuzzedDataProvider in(data, size);
    platform::sim::SimDeviceState& device = *rig->bus.state("magnifier");
    for (Property p : {Property::Zoom, Property::Brightness, Property::Backlight, Property::Gamma,
                       Property::Hue, Property::Saturation})
        device.setValue(p, in.ConsumeIntegral<int32_t>());
    const bool failing = in.ConsumeBool();
    device.setFault(Fault::ReadError, failing);
    device::DeviceStatus before;
    before.m_nRatio = 4;
    device::DeviceStatus status = before;
    const auto aids = rig->protocol.ReadDeviceStatus(status);
    if (status.m_nRatio < 0 || status.m_nRatio > 15 || (status.m_nHand != 0 && status.m_nHand != 1))
        std::abort();
    if (failing && (aids || status.m_nRatio != before.m_nRatio || status.m_bLocked))
        std::abort(); // nothing read, nothing changed
    if (device.value(Property::Gamma) == device::kMagnifier.lockedMarker && !failing &&
        (!status.m_bLocked || aids))
        std::abort();
    if (aids) {
        const device::ReadingRects rects = device::readingRects(1280, 720, aids->mask, aids->line);
        for (const auto& rect : {rects.top, rects.bottom, rects.line})
            if (rect && (rect->top() < 0 || rect->top() + rect->height() > 720))
                std::abort();
    }
    const auto ratio = rig->protocol.ReadRatio();
    if (ratio && (*ratio < 0 || *ratio > 15))
        std::abort();
    device.setFault(Fault::ReadError, false);
    return 0;
}
