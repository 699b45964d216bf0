#include "app/DeviceControls.h"

#include "app/Announcer.h"
#include "app/ClientLayout.h"
#include "app/DeviceConnected.h"
#include "app/HotPlug.h"
#include "app/PictureNotice.h"
#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/StripCommands.h"

#include <QEvent>
#include <QStringList>

using namespace device;

namespace {

QString colourName(const MagnifierModel& model, int mode) {
    const char* name = model.colourName(mode);
    return name ? QCoreApplication::translate("ColourModes", name) : QString();
}

} // namespace

DeviceControls::DeviceControls(QWidget& window, CAMCap& cap, Overlay overlay)
    : m_window(window), m_overlay(std::move(overlay)),
      m_protocol(cap, [] { return HotPlug::MagnifierPresent(); }) {}

bool DeviceControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize && m_notice)
        m_notice->PlaceIn(ClientLayout::forClientSize(m_window.size()).picture);
    return QObject::eventFilter(watched, event);
}

void DeviceControls::Tell(const QString& text) {
    m_notice->PlaceIn(ClientLayout::forClientSize(m_window.size()).picture);
    Announcer::SayAndShow(*m_notice, text);
}

void DeviceControls::AttachToolbar(CommandToolbar& toolbar) {
    m_toolBar = &toolbar;
    // Made now, above the picture area and its layers, which the window has made by now.
    m_notice = new PictureNotice(PictureNotice::Place::Centre, PictureNotice::Importance::Answer,
                                 &m_window);
    m_notice->setObjectName(QStringLiteral("deviceNotice"));
    m_notice->PlaceIn(ClientLayout::forClientSize(m_window.size()).picture);
    m_window.installEventFilter(this); // the notice keeps to the picture area
    EnableDeviceButtons(false);        // until a device's status has been read
}

void DeviceControls::Refused(int commandId) {
    const StripCommand* command = stripCommand(commandId);
    const bool locked = m_status.m_bLocked && command && command->controlsDevice;
    Tell(locked ? Announcer::Locked() : Announcer::NoMagnifier());
}

void DeviceControls::Disconnected() {
    m_protocol.CancelPendingRestart();
    EnableDeviceButtons(false);
    // What it said was about the device that went; the lost connection shows whole.
    if (m_notice)
        m_notice->Withdraw();
}

void DeviceControls::SetToolbarImage(int slot, int pictureId) {
    m_toolBar->SetImage(slot, pictureId);
}

void DeviceControls::EnableDeviceButtons(bool connected) {
    if (!m_toolBar)
        return;
    // A locked model's buttons stay disabled while it is connected.
    const bool enabled = connected && !m_status.m_bLocked;
    for (const StripCommand& command : kStripCommands) {
        if (command.controlsDevice)
            m_toolBar->SetButtonEnabled(command.id, enabled);
        else if (command.needsDevice)
            m_toolBar->SetButtonEnabled(command.id, connected);
    }
}

void DeviceControls::UpdateToolbarImages() {
    EnableDeviceButtons(true);
    m_zoomEndSaid = false;
    if (m_status.m_bLocked)
        return;
    const MagnifierModel& model = m_protocol.Model();
    if (!model.isStep(m_status.m_nRatio))
        m_status.m_nRatio = 0;
    SetToolbarImage(kRatioSlot, model.zoomPicture(m_status.m_nRatio));
    if (m_status.m_nColor < 0 || m_status.m_nColor >= model.colourModes())
        m_status.m_nColor = 0;
    m_toolBar->SetState(kColorSlot, m_status.m_nColor);
    if (m_status.m_nHand != 0 && m_status.m_nHand != 1)
        m_status.m_nHand = 0;
    SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, m_status.m_nHand));
    m_toolBar->Redraw();
}

void DeviceControls::OnMagnification() {
    // Round the steps the device takes; one it holds outside them goes to the next it takes.
    if (m_protocol.Model().isStep(m_status.m_nRatio))
        SetRatio(m_status.m_ratioSteps.next(m_status.m_nRatio));
    m_toolBar->Redraw();
}

void DeviceControls::StepMagnification(int direction) {
    if (!m_toolBar->Button(ID_MAGNIFICATION)->isEnabled())
        return Refused(ID_MAGNIFICATION);
    const AcceptedValues& steps = m_status.m_ratioSteps;
    const auto to = direction > 0 ? steps.above(m_status.m_nRatio) : steps.below(m_status.m_nRatio);
    if (!to) {
        // At the end the key changes nothing: where the zoom is, said once.
        if (!m_zoomEndSaid)
            Tell(MagnificationName());
        m_zoomEndSaid = true;
        return;
    }
    SetRatio(*to);
    m_toolBar->Redraw();
}

void DeviceControls::SetRatio(int step) {
    const MagnifierModel& model = m_protocol.Model();
    const int before = m_status.m_nRatio;
    m_status.m_nRatio = step;
    m_zoomEndSaid = false;
    const StatusProtocol::Written written = m_protocol.SendRatio(step);
    if (written.refused()) {
        m_status.m_nRatio = written.now && model.isStep(*written.now) ? *written.now : before;
        ShowRatio();
        return Tell(Announcer::NotAccepted());
    }
    ShowRatio();
    Announcer::Say(MagnificationName());
}

void DeviceControls::ShowRatio() {
    SetToolbarImage(kRatioSlot, m_protocol.Model().zoomPicture(m_status.m_nRatio));
    m_toolBar->Redraw();
}

QString DeviceControls::MagnificationName() const {
    return m_toolBar->Button(ID_MAGNIFICATION)->accessibleName();
}

void DeviceControls::OnColorImage() {
    int& color = m_status.m_nColor;
    const int modes = m_protocol.Model().colourModes();
    if (color >= 0 && color < modes) {
        const int before = color;
        color = m_status.m_colorModes.next(color);
        const StatusProtocol::Written written = m_protocol.SendColor(color);
        if (written.refused()) {
            color =
                written.now && *written.now >= 0 && *written.now < modes ? *written.now : before;
            m_toolBar->SetState(kColorSlot, color);
            Tell(Announcer::NotAccepted());
        } else {
            m_toolBar->SetState(kColorSlot, color);
            Announcer::Say(colourName(m_protocol.Model(), color));
        }
    }
    m_toolBar->Redraw();
}

void DeviceControls::OnRotateImage() {
    int& hand = m_status.m_nHand;
    if (hand == 0 || hand == 1) {
        hand = 1 - hand;
        m_protocol.SendHand(hand);
        SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, hand));
        Announcer::Say(hand == 0 ? tr("Left hand") : tr("Right hand"));
    }
    m_toolBar->Redraw();
}

void DeviceControls::ReadDeviceStatus() {
    const auto aids = m_protocol.ReadDeviceStatus(m_status);
    CReadingDlg* overlay = m_overlay.get();
    if (!overlay)
        return;
    // Only what this read found: values of an earlier connection never stay on the screen.
    constexpr auto none = static_cast<float>(kNoReadingAid);
    const StatusProtocol::ReadingAids shown =
        aids.value_or(StatusProtocol::ReadingAids{none, none});
    overlay->ShowAids(shown.mask, shown.line);
    m_overlay.place(); // the new stream's frames may have another shape
}

void DeviceControls::FollowDevice() {
    m_protocol.FollowRatio(&m_window);
    m_protocol.FollowReadingAids(&m_window);
}

void DeviceControls::OnPropertyChanged(const GUID& set, LONG property) {
    if (StatusProtocol::IsReadingAid(set, property)) {
        qCDebug(lcDeviceStatus, "the device reported a reading-aid change");
        FollowDeviceReadingAids();
    } else {
        if (set == IID_IAMCameraControl && property == CameraControl_Zoom)
            qCDebug(lcDeviceStatus, "the device reported a zoom change");
        else
            qCDebug(lcDeviceStatus, "the device reported a change of property %ld",
                    static_cast<long>(property));
        FollowDeviceRatio();
    }
}

void DeviceControls::FollowDeviceReadingAids() {
    CReadingDlg* overlay = m_overlay.get();
    if (!g_deviceConnected || !overlay)
        return;
    if (const auto aids = m_protocol.ReadReadingAids(m_status))
        overlay->ShowAids(aids->mask, aids->line);
}

void DeviceControls::FollowDeviceRatio() {
    if (!g_deviceConnected)
        return;
    const StatusProtocol::Followed now = m_protocol.ReadFollowed(m_status.m_bLocked);
    const MagnifierModel& model = m_protocol.Model();
    QStringList changes;
    // A value above the table is no step, and no colour mode past the modes: ignored.
    if (now.ratio && *now.ratio != m_status.m_nRatio && model.isStep(*now.ratio)) {
        qCDebug(lcDeviceStatus, "the device's zoom is now step %d", *now.ratio);
        m_status.m_nRatio = *now.ratio;
        m_zoomEndSaid = false;
        ShowRatio();
        changes << MagnificationName();
    }
    if (now.color && *now.color != m_status.m_nColor && *now.color >= 0 &&
        *now.color < model.colourModes()) {
        qCDebug(lcDeviceStatus, "the device's colour mode is now %d", *now.color);
        m_status.m_nColor = *now.color;
        m_toolBar->SetState(kColorSlot, m_status.m_nColor);
        m_toolBar->Redraw();
        changes << colourName(model, m_status.m_nColor);
    }
    if (now.hand && *now.hand != m_status.m_nHand) {
        qCDebug(lcDeviceStatus, "the device's hand is now %d", *now.hand);
        m_status.m_nHand = *now.hand;
        SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, m_status.m_nHand));
        m_toolBar->Redraw();
        changes << (m_status.m_nHand == 0 ? tr("Left hand") : tr("Right hand"));
    }
    if (!changes.isEmpty())
        Tell(changes.join(QStringLiteral(", ")));
}
