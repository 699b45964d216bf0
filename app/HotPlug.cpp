#include "app/HotPlug.h"

#include "app/Announcer.h"
#include "app/DeviceConnected.h"
#include "app/DevicePresence.h"
#include "app/PictureArea.h"
#include "app/PictureNotice.h"
#include "app/PictureWatch.h"
#include "capture/CAMCap.h"
#include "capture/MonikerText.h"
#include "device/MagnifierModel.h"
#include "platform/devices/DeviceBus.h"
#include "platform/devices/DeviceWatch.h"

#include <QWidget>

namespace {

// A notice's lines as one spoken text: a line that is a heading on the screen ends a sentence
// when heard, or its words would run into the next line's.
QString spokenForm(const QString& notice) {
    QStringList sentences;
    for (QString line : notice.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.simplified();
        if (line.isEmpty())
            continue;
        if (!QStringLiteral(".!?:").contains(line.back()))
            line += QLatin1Char('.');
        sentences << line;
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace

HotPlug::HotPlug(QWidget& window, CAMCap& cap, PictureArea& picture, Steps steps,
                 PictureWatchClock* clock)
    : m_window(window), m_cap(cap), m_picture(picture), m_steps(std::move(steps)) {
    m_noPicture = new PictureNotice(PictureNotice::Place::Whole,
                                    PictureNotice::Importance::Condition, &window);
    m_noPicture->setObjectName(QStringLiteral("noPicture"));
    m_watch = new PictureWatch([this] { return m_cap.FramesDrawn(); }, [this] { RestartPreview(); },
                               clock, this);
    m_watch->SetAttached([this] { return !StreamingDeviceGone(); });
    // While the notice says it, the failure has been told once: what the restarts meet, even
    // a stream that fails after its start returned, is logged instead of boxed.
    connect(m_watch, &PictureWatch::pictureStopped, this, [this] {
        const QString notice = tr("No picture from the magnifier\n\nCheck its cable, or unplug "
                                  "it and plug it in again.\nThe viewer keeps trying by itself.");
        m_noPicture->Show(notice);
        Announcer::Say(spokenForm(notice));
        m_cap.SetErrorsQuiet(true);
    });
    connect(m_watch, &PictureWatch::pictureBack, this, [this] {
        m_noPicture->Withdraw();
        m_cap.SetErrorsQuiet(false);
        // The watch also stops when the device goes, which says so itself.
        if (g_deviceConnected)
            Announcer::Say(tr("The picture from the magnifier is back."));
    });
}

HotPlug::~HotPlug() = default;

bool HotPlug::MagnifierPresent() {
    for (const device::MagnifierModel& model : device::kMagnifierModels)
        if (IsDevicePresent(model.vendorMatch, model.productMatch))
            return true;
    return false;
}

bool HotPlug::RegisterDeviceChange() {
    // The new registration comes before the old one goes, so no event falls between them.
    std::unique_ptr<platform::devices::DeviceWatch> registration =
        platform::devices::deviceBus().watch();
    UnregisterDeviceChange();
    if (registration) {
        // Queued, so a change already reported survives a re-registration.
        connect(
            registration.get(), &platform::devices::DeviceWatch::deviceArrived, this,
            [this] { OnDeviceChange(DeviceChange::Arrival); }, Qt::QueuedConnection);
        connect(
            registration.get(), &platform::devices::DeviceWatch::deviceRemoved, this,
            [this] { OnDeviceChange(DeviceChange::RemoveComplete); }, Qt::QueuedConnection);
    }
    m_hDevNotify = std::move(registration);
    return m_hDevNotify != nullptr;
}

void HotPlug::UnregisterDeviceChange() {
    m_hDevNotify.reset();
}

void HotPlug::OnDeviceChange(DeviceChange change) {
    if (change == DeviceChange::Arrival) {
        if (!MagnifierPresent())
            return; // another capture device arrived while the magnifier is absent
        RegisterDeviceChange();
        m_steps.initializeEngine();
        m_steps.fitLayout();
        m_cap.PreviewIfWanted();
        m_steps.readDeviceStatus();
        SetConnected(true);
        Announcer::Say(tr("The magnifier is connected."));
        return;
    }
    if (MagnifierPresent() && !StreamingDeviceGone())
        return; // another capture device went away; the magnifier is still there
    ShowConnectionLost();
    // A second magnifier still attached is chosen and previewed, as at start-up; otherwise
    // the picture of the one that went away would stay on the screen as if it were live.
    if (MagnifierPresent())
        OnDeviceChange(DeviceChange::Arrival);
}

void HotPlug::ShowConnectionLost() {
    m_steps.clearOverPicture(); // the truth now is the lost connection
    SetConnected(false);
    m_cap.CloseGraphErrors(); // what they said was about a graph that is gone
    m_cap.SaveSettings();
    m_window.update(); // the picture area shows the lost-connection picture again
    Announcer::Say(tr("The device connection is lost."));
}

bool HotPlug::StreamingDeviceGone() const {
    const CaptureState state = m_cap.GetCaptureState();
    if (!state.m_pCurVideo)
        return false;
    const auto identity = displayNameOf(state.m_pCurVideo.get());
    return !identity || !platform::devices::deviceBus().find(toUtf8(*identity));
}

void HotPlug::SetConnected(bool connected) {
    g_deviceConnected = connected;
    m_picture.SetLive(connected);
    if (!connected) {
        m_watch->Stop();
        return;
    }
    // The poll stays; where the device reports its own zoom changes they show at once.
    m_steps.followDevice();
    WatchPicture();
}

void HotPlug::MediaEventArrived() {
    // A stream that died while its device is still listed (it stopped answering, or its
    // removal is still on the way) would leave its last frame on the screen as if live:
    // say that no picture comes, and try again until it does (or the removal comes).
    if (g_deviceConnected && m_cap.StreamFailed())
        m_watch->Failed();
}

bool HotPlug::HasLivePicture() const {
    // A stall, even under a frozen frame, shows the no-picture notice, not a picture.
    return g_deviceConnected && m_watch->Showing();
}

void HotPlug::PlaceIn(const QRect& pictureArea) {
    m_noPicture->PlaceIn(pictureArea);
}

void HotPlug::WatchPicture() {
    m_watch->Start();
    // A start that failed (its box is up) must not leave a plain black area either.
    const CaptureState state = m_cap.GetCaptureState();
    if (state.m_bWantPreview && !state.m_bPreviewing)
        m_watch->Failed();
}

void HotPlug::RestartPreview() {
    m_cap.HaltPreview();
    m_cap.DismantleGraph();
    m_cap.PreviewIfWanted();
}
