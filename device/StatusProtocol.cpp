#include "device/StatusProtocol.h"

#include "capture/CAMCap.h"
#include "capture/MonikerText.h"

#include <chrono>

Q_LOGGING_CATEGORY(lcDeviceStatus, "tavelin.device", QtInfoMsg)

namespace device {

namespace {

constexpr std::chrono::milliseconds kHandSettle{100};

// One property read; nothing when the device did not answer.
template <class Interface> std::optional<LONG> read(Interface* properties, LONG property) {
    LONG value = 0;
    LONG flags = 0; // ignored: the device's own meaning travels in the value
    if (FAILED(properties->Get(property, &value, &flags)))
        return std::nullopt;
    return value;
}

// What the device takes of the table's values lo..hi for a property: the whole table where it
// does not say, or says something that leaves none of it.
template <class Interface>
AcceptedValues acceptedOf(Interface* properties, LONG property, int lo, int hi) {
    LONG min = 0, max = 0, step = 0, deflt = 0, caps = 0;
    const AcceptedValues table{lo, hi};
    if (FAILED(properties->GetRange(property, &min, &max, &step, &deflt, &caps)))
        return table;
    AcceptedValues device{static_cast<int>(std::max<LONG>(min, lo)),
                          static_cast<int>(std::min<LONG>(max, hi)),
                          static_cast<int>(std::max<LONG>(step, 1))};
    // The first of the table's values that lies on the device's steps.
    while (device.min <= device.max && (device.min - min) % device.step != 0)
        ++device.min;
    if (device.min > device.max)
        return table;
    return device;
}

} // namespace

StatusProtocol::StatusProtocol(CAMCap& cap, std::function<bool()> devicePresent)
    : m_cap(cap), m_devicePresent(std::move(devicePresent)) {
    m_handSettle.setSingleShot(true);
    m_handSettle.setInterval(kHandSettle);
    m_handSettle.setTimerType(Qt::PreciseTimer); // the device needs all of it
    QObject::connect(&m_handSettle, &QTimer::timeout, [this] { m_cap.PreviewIfWanted(); });
}

template <class Interface> ComPtr<Interface> StatusProtocol::Current() {
    const CaptureState state = m_cap.GetCaptureState();
    ComPtr<Interface> out;
    if (!state.m_pVideoCap ||
        FAILED(state.m_pVideoCap->QueryInterface(Interface::kIid, out.putVoid())))
        return {};
    return out;
}

std::optional<StatusProtocol::ReadingAids> StatusProtocol::ReadDeviceStatus(DeviceStatus& status) {
    status = DeviceStatus{};
    if (!m_devicePresent())
        return std::nullopt;
    // Only values read now reach the overlay: an unread one counts as "none", so a device that
    // cannot be read never gets reading aids it did not ask for.
    const MagnifierModel& model = Model();
    status.m_ratioSteps = {0, model.steps() - 1};
    status.m_colorModes = {0, model.colourModes() - 1};
    ReadingAids aids{kNoReadingAid, kNoReadingAid};
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>()) {
        if (read(procAmp.get(), VideoProcAmp_Gamma) == model.lockedMarker) {
            status.m_bLocked = true;
            return std::nullopt;
        }
        if (const auto color = read(procAmp.get(), VideoProcAmp_Brightness))
            status.m_nColor = *color;
        status.m_colorModes =
            acceptedOf(procAmp.get(), VideoProcAmp_Brightness, 0, model.colourModes() - 1);
        if (const auto hand = read(procAmp.get(), VideoProcAmp_BacklightCompensation))
            status.m_nHand = model.handBits(*hand);
        aids = ReadAids(procAmp.get(), status);
    }
    if (ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>()) {
        if (const auto ratio = read(camera.get(), CameraControl_Zoom))
            status.m_nRatio = model.zoomBits(*ratio);
        status.m_ratioSteps = acceptedOf(camera.get(), CameraControl_Zoom, 0, model.steps() - 1);
        qCDebug(lcDeviceStatus, "the device takes the steps %d to %d", status.m_ratioSteps.min,
                status.m_ratioSteps.max);
    }
    if (aids.mask == kNoReadingAid && aids.line == kNoReadingAid)
        return std::nullopt;
    return aids;
}

StatusProtocol::ReadingAids StatusProtocol::ReadAids(IAMVideoProcAmp* procAmp,
                                                     DeviceStatus& status) {
    ReadingAids aids{kNoReadingAid, kNoReadingAid};
    if (const auto value = read(procAmp, VideoProcAmp_Hue)) {
        status.m_nLine = *value;
        aids.line = static_cast<float>(*value);
    }
    if (const auto value = read(procAmp, VideoProcAmp_Saturation)) {
        status.m_nMask = *value;
        aids.mask = static_cast<float>(*value);
    }
    return aids;
}

std::optional<StatusProtocol::ReadingAids> StatusProtocol::ReadReadingAids(DeviceStatus& status) {
    if (status.m_bLocked || !m_devicePresent())
        return std::nullopt;
    ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>();
    if (!procAmp)
        return ReadingAids{kNoReadingAid, kNoReadingAid};
    return ReadAids(procAmp.get(), status);
}

namespace {

// Writes the value and reads it back: the driver clamps a value outside the control's range,
// so a write that went through may still not be what the device now holds.
template <class Interface, class Bits>
StatusProtocol::Written writeChecked(Interface* properties, LONG property, int value, LONG flags,
                                     Bits bits) {
    using Outcome = StatusProtocol::Written::Outcome;
    const HRESULT hr = properties->Set(property, value, flags);
    std::optional<int> now;
    if (const auto back = read(properties, property))
        now = bits(*back);
    if (FAILED(hr) || (now && *now != value)) {
        qCDebug(lcDeviceStatus, "the device refused %d for property %ld (now %d)", value,
                static_cast<long>(property), now.value_or(-1));
        return {Outcome::Refused, now};
    }
    return {Outcome::Taken, now};
}

} // namespace

StatusProtocol::Written StatusProtocol::SendRatio(int step) {
    if (!m_cap.GetCaptureState().m_bPreviewing)
        return {};
    ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>();
    if (!camera)
        return {};
    const MagnifierModel& model = Model();
    return writeChecked(camera.get(), CameraControl_Zoom, step, CameraControl_Flags_Manual,
                        [&model](LONG v) { return model.zoomBits(v); });
}

StatusProtocol::Written StatusProtocol::SendColor(int mode) {
    if (!m_devicePresent())
        return {};
    ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>();
    if (!procAmp)
        return {};
    return writeChecked(procAmp.get(), VideoProcAmp_Brightness, mode, VideoProcAmp_Flags_Manual,
                        [](LONG v) { return static_cast<int>(v); });
}

void StatusProtocol::SendHand(int hand) {
    if (!m_devicePresent())
        return;
    m_cap.HaltPreview();
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>())
        procAmp->Set(VideoProcAmp_BacklightCompensation, hand, VideoProcAmp_Flags_Manual);
    // The device turns its picture while no stream runs; it needs this long. A second press
    // meanwhile waits anew.
    m_handSettle.start();
}

void StatusProtocol::CancelPendingRestart() {
    m_handSettle.stop();
}

StatusProtocol::Followed StatusProtocol::ReadFollowed(bool locked) {
    Followed now;
    const MagnifierModel& model = Model();
    if (ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>()) {
        if (const auto ratio = read(camera.get(), CameraControl_Zoom))
            now.ratio = model.zoomBits(*ratio);
    }
    if (locked)
        return now;
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>()) {
        if (const auto color = read(procAmp.get(), VideoProcAmp_Brightness))
            now.color = static_cast<int>(*color);
        if (const auto hand = read(procAmp.get(), VideoProcAmp_BacklightCompensation))
            now.hand = model.handBits(*hand);
    }
    return now;
}

std::optional<int> StatusProtocol::ReadRatio() {
    ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>();
    if (!camera)
        return std::nullopt;
    const auto ratio = read(camera.get(), CameraControl_Zoom);
    if (!ratio)
        return std::nullopt;
    return Model().zoomBits(*ratio);
}

const MagnifierModel& StatusProtocol::Model() const {
    const CaptureState state = m_cap.GetCaptureState();
    if (!state.m_pCurVideo)
        return kMagnifier;
    const auto identity = displayNameOf(state.m_pCurVideo.get());
    const MagnifierModel* model = identity ? modelOf(toUtf8(*identity)) : nullptr;
    return model ? *model : kMagnifier;
}

bool StatusProtocol::FollowRatio(QWidget* window) {
    ComPtr<IPropertyEvents> events = Current<IPropertyEvents>();
    if (!events)
        return false;
    const bool zoom =
        events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, window) == S_OK;
    const bool color =
        events->NotifyChanges(IID_IAMVideoProcAmp, VideoProcAmp_Brightness, window) == S_OK;
    const bool hand = events->NotifyChanges(IID_IAMVideoProcAmp, VideoProcAmp_BacklightCompensation,
                                            window) == S_OK;
    return zoom && color && hand;
}

bool StatusProtocol::FollowReadingAids(QWidget* window) {
    ComPtr<IPropertyEvents> events = Current<IPropertyEvents>();
    if (!events)
        return false;
    const bool line = events->NotifyChanges(IID_IAMVideoProcAmp, VideoProcAmp_Hue, window) == S_OK;
    const bool mask =
        events->NotifyChanges(IID_IAMVideoProcAmp, VideoProcAmp_Saturation, window) == S_OK;
    return line && mask;
}

bool StatusProtocol::IsReadingAid(const GUID& set, LONG property) {
    return set == IID_IAMVideoProcAmp &&
           (property == VideoProcAmp_Hue || property == VideoProcAmp_Saturation);
}

} // namespace device
