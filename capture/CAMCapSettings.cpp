// The capture engine's initialisation and its settings in the profile.

#include "capture/CAMCap.h"

#include "capture/CaptureProfile.h"
#include "capture/MonikerText.h"
#include "platform/media/MediaClasses.h"

#include <QComboBox>

namespace {

constexpr int kNameKeyChars = 1023;
constexpr int kSavedNameChars = 511;
constexpr double kFrameRate = 60.0;
constexpr int kDefaultFramePeriod = 666667;

std::wstring savedName(IMoniker* moniker) {
    return displayNameOf(moniker).value_or(L"").substr(0, kSavedNameChars);
}

} // namespace

bool CAMCap::Initialize(QWidget* appWnd, QWidget* videoHost, QComboBox* videoList,
                        QComboBox* audioList) {
    m_hAppWnd = appWnd;
    m_hVideoHost = videoHost;
    m_hVideoList = videoList;
    m_hAudioList = audioList;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (auto& slot : m_state.m_pVideoTable)
        slot.reset();
    for (auto& slot : m_state.m_pAudioTable)
        slot.reset();
    m_state.m_pCurVideo.reset();
    m_state.m_pCurAudio.reset();

    // Read what the last save meant to write, when it can be written now.
    CaptureProfile::removeStaleFiles(profilePath());
    if (m_settingsSaver.hasUnsaved())
        m_settingsSaver.save(profilePath());
    std::wstring wantedVideo, wantedAudio;
    {
        const CaptureProfile profile(profilePath());
        wantedVideo = profile.readString("VideoDevice2", L"", kNameKeyChars);
        wantedAudio = profile.readString("AudioDevice2", L"", kNameKeyChars);
        m_state.m_bDevicesListed = false;
        ListDevices();
        m_state.m_bCaptureAudio = profile.readInt("CaptureAudio", 1);
        m_state.m_bCaptureCC = profile.readInt("CaptureCC", 0);
        m_state.m_bWantPreview = profile.readInt("WantPreview", 0);
        m_state.m_bUseFrameRate = profile.readInt("UseFrameRate", 1);
        profile.readInt("FrameRate", kDefaultFramePeriod); // read, but the rate is fixed
        m_state.m_dFrameRate = kFrameRate;
    }
    SelectDevicesByName(wantedVideo, wantedAudio);
    return true;
}

QString CAMCap::profilePath() const {
    return m_profilePath.isEmpty() ? CaptureProfile::defaultPath() : m_profilePath;
}

bool CAMCap::SaveSettings() {
    HaltPreview();
    DismantleGraph();
    ReleaseCaptureFilters();

    const double rate = m_state.m_dFrameRate;
    m_settingsSaver.writeString("VideoDevice2", savedName(m_state.m_pCurVideo.get()));
    m_settingsSaver.writeString("AudioDevice2", savedName(m_state.m_pCurAudio.get()));
    // An engine that never initialised has no rate; its period stays the key's default.
    m_settingsSaver.writeInt("FrameRate",
                             rate > 0 ? static_cast<int>(10000000 / rate) : kDefaultFramePeriod);
    m_settingsSaver.writeInt("UseFrameRate", m_state.m_bUseFrameRate);
    m_settingsSaver.writeInt("CaptureAudio", m_state.m_bCaptureAudio);
    m_settingsSaver.writeInt("CaptureCC", m_state.m_bCaptureCC);
    m_settingsSaver.writeInt("WantPreview", m_state.m_bWantPreview);
    return m_settingsSaver.save(profilePath());
}
