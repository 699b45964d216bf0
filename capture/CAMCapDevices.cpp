// The capture engine's device listing and selection.

#include "capture/CAMCap.h"

#include "capture/MonikerText.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "res/MagnifierModel.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr std::size_t kVideoLabelBytes = 519;
constexpr std::size_t kAudioLabelBytes = 4095;
constexpr std::size_t kNameChars = 1023;

// The lists keep their entries sorted, as the hidden device lists always did.
void addSorted(QComboBox* list, const std::string& label) {
    if (!list)
        return;
    const QString text = QString::fromStdString(label);
    int at = 0;
    while (at < list->count() && list->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    const QSignalBlocker quiet(list); // filling a list is not a user's choice
    list->insertItem(at, text);
}

std::optional<std::string> labelOf(IMoniker* moniker, std::size_t maxBytes) {
    const auto name = friendlyNameOf(moniker);
    if (!name)
        return std::nullopt;
    return truncateUtf8(toUtf8(*name), maxBytes);
}

ComPtr<IMoniker> parseName(IBindCtx* ctx, const std::wstring& name) {
    ComPtr<IMoniker> moniker;
    ULONG eaten = 0;
    if (!ctx ||
        FAILED(MkParseDisplayName(ctx, name.substr(0, kNameChars).c_str(), &eaten, moniker.put())))
        moniker.reset();
    return moniker;
}

} // namespace

void CAMCap::ListDevices() {
    CaptureState& s = m_state;
    if (s.m_bDevicesListed)
        return;
    s.m_bDevicesListed = true;
    s.m_nMakerVideoCount = 0;
    for (auto& slot : s.m_pVideoTable)
        slot.reset();
    for (auto& slot : s.m_pAudioTable)
        slot.reset();

    ComPtr<ICreateDevEnum> devEnum;
    if (CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                         devEnum.putVoid()) != S_OK ||
        !devEnum) {
        ReportError("Error Creating Device Enumerator");
        return;
    }

    ComPtr<IEnumMoniker> video;
    if (devEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, video.put(), 0) == S_OK &&
        video) {
        video->Reset();
        int position = 0;
        ComPtr<IMoniker> moniker;
        while (video->Next(1, moniker.put(), nullptr) == S_OK && moniker) {
            // A moniker without a display name matches nothing.
            const std::string identity = toUtf8(displayNameOf(moniker.get()).value_or(L""));
            const bool maker = model::isMakerIdentity(identity);
            if (auto label = labelOf(moniker.get(), kVideoLabelBytes)) {
                addSorted(m_hVideoList, *label);
                if (model::modelOf(identity) && position < kDeviceTableSlots)
                    s.m_pVideoTable[position] = moniker;
            }
            if (maker)
                ++position;
        }
        s.m_nMakerVideoCount = position;
    }

    ComPtr<IEnumMoniker> audio;
    const HRESULT hr =
        devEnum->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, audio.put(), 0);
    devEnum.reset();
    if (hr != S_OK || !audio)
        return;
    audio->Reset();
    int position = 0;
    ComPtr<IMoniker> moniker;
    while (audio->Next(1, moniker.put(), nullptr) == S_OK && moniker) {
        if (auto label = labelOf(moniker.get(), kAudioLabelBytes)) {
            addSorted(m_hAudioList, *label);
            if (position < kDeviceTableSlots)
                s.m_pAudioTable[position] = moniker;
        }
        ++position;
    }
}

void CAMCap::SelectDevicesByName(const std::wstring& videoName, const std::wstring& audioName) {
    CaptureState& s = m_state;
    ComPtr<IBindCtx> ctx;
    CreateBindCtx(0, ctx.put());
    ComPtr<IMoniker> videoMoniker = parseName(ctx.get(), videoName);
    ComPtr<IMoniker> audioMoniker = parseName(ctx.get(), audioName);
    ctx.reset();

    bool matched = false;
    if (videoMoniker) {
        for (int slot = 0; slot < kDeviceTableSlots && !matched; ++slot) {
            if (s.m_pVideoTable[slot] &&
                s.m_pVideoTable[slot]->IsEqual(videoMoniker.get()) == S_OK) {
                m_nVideoIndex = slot;
                matched = true;
            }
        }
    }
    if (!matched) {
        if (s.m_nMakerVideoCount <= 0)
            return;
        videoMoniker.reset();
        if (s.m_pVideoTable[0]) {
            videoMoniker = s.m_pVideoTable[0];
            m_nVideoIndex = 0;
        } else if (s.m_nMakerVideoCount > 1) {
            videoMoniker = s.m_pVideoTable[1];
            m_nVideoIndex = 1;
        } else {
            m_nVideoIndex = 0;
            return;
        }
    }
    const auto identity = displayNameOf(videoMoniker.get());
    if (identity && model::isMakerIdentity(toUtf8(*identity)))
        SelectDevices(videoMoniker.get(), audioMoniker.get());
}

void CAMCap::SelectDevices(IMoniker* video, IMoniker* audio) {
    CaptureState& s = m_state;
    if (video == s.m_pCurVideo.get() && audio == s.m_pCurAudio.get())
        return;
    s.m_pCurVideo = ComPtr<IMoniker>(video);
    s.m_pCurAudio = ComPtr<IMoniker>(audio);
    if (s.m_bPreviewing)
        HaltPreview();
    if (s.m_bPreviewBuilt)
        DismantleGraph();
    ReleaseCaptureFilters();
    CreateCaptureFilters();
    s.m_bWantPreview = 1;
}

void CAMCap::SelectListedDevice(int videoIndex, int audioIndex, bool isVideo) {
    CaptureState& s = m_state;
    if (isVideo && videoIndex >= 0 && videoIndex < kDeviceTableSlots)
        SelectDevices(s.m_pVideoTable[videoIndex].get(), s.m_pCurAudio.get());
    else if (!isVideo && audioIndex >= 0 && audioIndex < kDeviceTableSlots)
        SelectDevices(s.m_pCurVideo.get(), s.m_pAudioTable[audioIndex].get());
}
