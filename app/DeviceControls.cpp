#include "app/DeviceControls.h"

#include "app/Announcer.h"
#include "app/DeviceConnected.h"
#include "app/HotPlug.h"
#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/StripCommands.h"
#include "res/ColourModes.h"

using namespace device;

static_assert(res::kColourModeNames.size() >= static_cast<size_t>(device::kMagnifier.colourModes),
              "every colour mode has a name");

DeviceControls::DeviceControls(QWidget& window, CAMCap& cap, Overlay overlay)
    : m_window(window), m_overlay(std::move(overlay)),
      m_protocol(cap, [] { return HotPlug::MagnifierPresent(); }) {}

void DeviceControls::AttachToolbar(CommandToolbar& toolbar) {
    m_toolBar = &toolbar;
    EnableDeviceButtons(false); // until a device's status has been read
}

void DeviceControls::Refused(int commandId) {
    const StripCommand* command = stripCommand(commandId);
    const bool locked = m_status.m_bLocked && command && command->controlsDevice;
    Announcer::Say(locked ? Announcer::Locked() : Announcer::NoMagnifier());
}

void DeviceControls::SetToolbarImage(int slot, int pictureId) {
    m_toolBar->SetImage(slot, pictureId);
}

void DeviceControls::EnableDeviceButtons(bool connected) {
    if (!m_toolBar)
        return;
    // A locked model's buttons stay disabled while the program runs.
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
    if (m_status.m_bLocked)
        return;
    const MagnifierModel& model = m_protocol.Model();
    if (!model.isStep(m_status.m_nRatio))
        m_status.m_nRatio = 0;
    SetToolbarImage(kRatioSlot, model.zoomPicture(m_status.m_nRatio));
    if (m_status.m_nColor < 0 || m_status.m_nColor >= model.colourModes)
        m_status.m_nColor = 0;
    m_toolBar->SetState(kColorSlot, m_status.m_nColor);
    if (m_status.m_nHand != 0 && m_status.m_nHand != 1)
        m_status.m_nHand = 0;
    SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, m_status.m_nHand));
    m_toolBar->Redraw();
}

void DeviceControls::OnMagnification() {
    int& ratio = m_status.m_nRatio;
    const MagnifierModel& model = m_protocol.Model();
    if (model.isStep(ratio)) {
        ratio = (ratio + 1) % model.steps();
        m_protocol.SendRatio(ratio);
        SetToolbarImage(kRatioSlot, model.zoomPicture(ratio));
        SayMagnification();
    }
    m_toolBar->Redraw();
}

void DeviceControls::SayMagnification() {
    // The button's name holds the factor in the user's language.
    Announcer::Say(m_toolBar->Button(ID_MAGNIFICATION)->accessibleName());
}

void DeviceControls::OnColorImage() {
    int& color = m_status.m_nColor;
    const int modes = m_protocol.Model().colourModes;
    if (color >= 0 && color < modes) {
        color = (color + 1) % modes;
        m_protocol.SendColor(color);
        m_toolBar->SetState(kColorSlot, color);
        if (const char* name = res::colourModeName(color))
            Announcer::Say(QCoreApplication::translate("ColourModes", name));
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
        qCDebug(lcDeviceStatus, "the device reported a zoom change");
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
    const auto ratio = m_protocol.ReadRatio();
    if (!ratio || *ratio == m_status.m_nRatio)
        return;
    const MagnifierModel& model = m_protocol.Model();
    if (model.isStep(*ratio)) { // a value above the table is not a step: ignored
        qCDebug(lcDeviceStatus, "the device's zoom is now step %d", *ratio);
        SetToolbarImage(kRatioSlot, model.zoomPicture(*ratio));
        m_toolBar->Redraw();
        m_status.m_nRatio = *ratio;
        SayMagnification();
    }
}
