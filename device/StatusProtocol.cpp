#include "device/StatusProtocol.h"

#include "capture/CAMCap.h"
#include "capture/MonikerText.h"

#include <chrono>
#include <thread>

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

} // namespace

template <class Interface> ComPtr<Interface> StatusProtocol::Current() {
    const CaptureState state = m_cap.GetCaptureState();
    ComPtr<Interface> out;
    if (!state.m_pVideoCap ||
        FAILED(state.m_pVideoCap->QueryInterface(Interface::kIid, out.putVoid())))
        return {};
    return out;
}

std::optional<StatusProtocol::ReadingAids> StatusProtocol::ReadDeviceStatus(DeviceStatus& status) {
    if (!m_devicePresent())
        return std::nullopt;
    // Only values read now reach the overlay: an unread one counts as "none", so a device that
    // cannot be read never gets reading aids it did not ask for.
    const MagnifierModel& model = Model();
    ReadingAids aids{kNoReadingAid, kNoReadingAid};
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>()) {
        if (read(procAmp.get(), VideoProcAmp_Gamma) == model.lockedMarker) {
            status.m_bLocked = true;
            return std::nullopt;
        }
        if (const auto color = read(procAmp.get(), VideoProcAmp_Brightness))
            status.m_nColor = *color;
        if (const auto hand = read(procAmp.get(), VideoProcAmp_BacklightCompensation))
            status.m_nHand = model.handBits(*hand);
        aids = ReadAids(procAmp.get(), status);
    }
    if (ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>()) {
        if (const auto ratio = read(camera.get(), CameraControl_Zoom))
            status.m_nRatio = model.zoomBits(*ratio);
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

void StatusProtocol::SendRatio(int step) {
    if (!m_cap.GetCaptureState().m_bPreviewing)
        return;
    if (ComPtr<IAMCameraControl> camera = Current<IAMCameraControl>())
        camera->Set(CameraControl_Zoom, step, CameraControl_Flags_Manual);
}

void StatusProtocol::SendColor(int mode) {
    if (!m_devicePresent())
        return;
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>())
        procAmp->Set(VideoProcAmp_Brightness, mode, VideoProcAmp_Flags_Manual);
}

void StatusProtocol::SendHand(int hand) {
    if (!m_devicePresent())
        return;
    m_cap.HaltPreview();
    if (ComPtr<IAMVideoProcAmp> procAmp = Current<IAMVideoProcAmp>())
        procAmp->Set(VideoProcAmp_BacklightCompensation, hand, VideoProcAmp_Flags_Manual);
    // The device turns its picture while no stream runs; it needs this long.
    std::this_thread::sleep_for(kHandSettle);
    m_cap.PreviewIfWanted();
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
    return events &&
           events->NotifyChanges(IID_IAMCameraControl, CameraControl_Zoom, window) == S_OK;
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
