// Device identities from any udev facts, and any saved device name parsed and bound: an
// identity never carries a forged id, and a name binds only to a device present now.

#include "platform/com/ComPtr.h"
#include "platform/com/MediaGuids.h"
#include "platform/devices/CaptureIdentity.h"
#include "platform/devices/DeviceBus.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaInterfaces.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    std::abort();
}

void checkIdentity(FuzzedDataProvider& in) {
    platform::devices::NodeFacts facts;
    facts.kind = in.ConsumeBool() ? platform::devices::CaptureDevice::Kind::Video
                                  : platform::devices::CaptureDevice::Kind::Audio;
    facts.usbVendor = in.ConsumeRandomLengthString(16);
    facts.usbProduct = in.ConsumeRandomLengthString(16);
    facts.index = in.ConsumeRandomLengthString(16);
    facts.devpath = in.ConsumeRandomLengthString(256);
    for (const char* key : {"ID_SERIAL_SHORT", "ID_PATH", "ID_BUS", "ID_VENDOR_ID", "ID_MODEL_ID",
                            "ID_V4L_CAPABILITIES"})
        if (in.ConsumeBool())
            facts.properties[key] = in.ConsumeRandomLengthString(128);
    const std::string identity = platform::devices::captureIdentity(facts);
    // At most one "vid_" and one "pid_", and only in the id field at the start.
    const size_t vids = count(identity, "vid_");
    if (vids > 1 || count(identity, "pid_") != vids ||
        (vids == 1 && identity.rfind("usb#vid_", 0) != 0))
        fail("forged id", identity);
    // head#stable#interface, where a USB head is usb#vid_xxxx&pid_yyyy
    if (count(identity, "#") != 2 + vids)
        fail("fields", identity);
    (void)platform::devices::isVideoCapture(
        facts.properties,
        in.ConsumeBool() ? std::optional(in.ConsumeIntegral<uint32_t>()) : std::nullopt);
}

void checkSavedName(FuzzedDataProvider& in, platform::devices::SimulatedDeviceBus& bus) {
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const std::wstring name(bytes.begin(), bytes.end());
    ComPtr<IMoniker> moniker;
    ULONG eaten = 0;
    if (FAILED(MkParseDisplayName(nullptr, name.c_str(), &eaten, moniker.put())) || !moniker)
        return;
    ComPtr<IBaseFilter> filter;
    const HRESULT bound =
        moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid());
    const bool present = bus.find(std::string(bytes.c_str())).has_value();
    if (SUCCEEDED(bound) && !present)
        std::abort(); // a name of no present device opened something
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::devices::SimulatedDeviceBus* bus = [] {
        platform::media::registerMediaClasses();
        auto* b = new platform::devices::SimulatedDeviceBus;
        b->plug("magnifier");
        b->plug("webcam");
        platform::devices::setDeviceBus(b);
        return b;
    }();
    FuzzedDataProvider in(data, size);
    checkIdentity(in);
    checkSavedName(in, *bus);
    return 0;
}
