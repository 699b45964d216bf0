#include "app/CpreviewDlg.h"

#include "app/CAboutDlg.h"
#include "app/ClientLayout.h"
#include "app/DeviceConnected.h"
#include "app/DevicePresence.h"
#include "app/DialogUnits.h"
#include "app/FrozenPicture.h"
#include "app/NoPdfViewer.h"
#include "app/PictureArea.h"
#include "app/PictureNotice.h"
#include "app/PictureWatch.h"
#include "app/Snapshot.h"
#include "app/Strings.h"
#include "capture/CaptureProfile.h"
#include "capture/MonikerText.h"
#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/StreamFrame.h"
#include "device/StripCommands.h"
#include "device/UserManual.h"
#include "platform/devices/DeviceBus.h"
#include "platform/media/MediaEvent.h"
#include "platform/media/PropertyChangedEvent.h"
#include "res/Pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QWindow>

#include <algorithm>

// The window-state trace lines, off unless asked for
// (QT_LOGGING_RULES="tavelin.window.debug=true").
Q_LOGGING_CATEGORY(lcWindowState, "tavelin.window", QtInfoMsg)

namespace {

constexpr int kPollPeriodMs = 500;

using namespace device;

} // namespace

CpreviewDlg::CpreviewDlg(QWidget* parent) : QDialog(parent) {
    // A normal top-level window (taskbar entry, minimise and maximise), not a transient dialog.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CreateControls();
    OnInitDialog();
}

CpreviewDlg::~CpreviewDlg() {
    UnregisterDeviceChange();
}

void CpreviewDlg::CreateControls() {
    // Template 102's controls, in its order; only the picture area is visible.
    QFont templateFont = font();
    templateFont.setFamilies({QString::fromUtf8("宋体"), templateFont.family()});
    templateFont.setPointSize(9);
    const DialogUnits units(templateFont);

    m_picture = new PictureArea(this);
    m_picture->setObjectName(QStringLiteral("picture1003"));
    m_frozen = new FrozenPicture(this); // above the picture, below the reading aids

    m_videoList = new QComboBox(this);
    m_videoList->setObjectName(QStringLiteral("videoList1000"));
    m_videoList->setGeometry(units.rect(97, 87, 135, 14));
    m_videoList->hide();

    m_audioList = new QComboBox(this);
    m_audioList->setObjectName(QStringLiteral("audioList1002"));
    m_audioList->setGeometry(units.rect(96, 112, 135, 14));
    m_audioList->hide();

    auto* audioLabel = new QLabel(QString::fromUtf8(app::text::kAudioDeviceLabel), this);
    audioLabel->setGeometry(units.rect(37, 115, 48, 8));
    audioLabel->hide();
    auto* videoLabel = new QLabel(QString::fromUtf8(app::text::kVideoDeviceLabel), this);
    videoLabel->setGeometry(units.rect(38, 89, 48, 8));
    videoLabel->hide();

    m_deviceGroup = new QGroupBox(QString::fromUtf8(app::text::kDeviceGroup), this);
    m_deviceGroup->setObjectName(QStringLiteral("deviceGroup1001"));
    m_deviceGroup->setGeometry(units.rect(20, 69, 226, 72));
    m_deviceGroup->hide();

    m_frozenMark =
        new PictureNotice(PictureNotice::Place::TopLeft, PictureNotice::Importance::Mark, this);
    m_frozenMark->setObjectName(QStringLiteral("frozenMark"));
    m_notice =
        new PictureNotice(PictureNotice::Place::Centre, PictureNotice::Importance::Answer, this);
    m_notice->setObjectName(QStringLiteral("pictureNotice"));
    m_noPicture =
        new PictureNotice(PictureNotice::Place::Whole, PictureNotice::Importance::Condition, this);
    m_noPicture->setObjectName(QStringLiteral("noPicture"));
    m_watch = new PictureWatch([this] { return m_cap.FramesDrawn(); }, [this] { RestartPreview(); },
                               {}, this);
    // While the notice says it, the failure has been told once: what the restarts meet, even
    // a stream that fails after its start returned, is logged instead of boxed.
    connect(m_watch, &PictureWatch::pictureStopped, this, [this] {
        m_noPicture->Show(tr("No picture from the magnifier\n\nCheck its cable, or unplug it "
                             "and plug it in again.\nThe viewer keeps trying by itself."));
        m_cap.SetErrorsQuiet(true);
    });
    connect(m_watch, &PictureWatch::pictureBack, this, [this] {
        m_noPicture->Withdraw();
        m_cap.SetErrorsQuiet(false);
    });

    connect(m_picture, &PictureArea::doubleClicked, this, &CpreviewDlg::ToggleFullScreen);
    connect(m_videoList, &QComboBox::currentIndexChanged, this, [this](int index) {
        SelectListedVideo(index);
        FitLayout();
        PreviewIfWanted();
    });
    connect(m_audioList, &QComboBox::currentIndexChanged, this, [this](int index) {
        SelectListedAudio(index);
        PreviewIfWanted();
    });
}

void CpreviewDlg::OnInitDialog() {
    // No menu bar and no system-menu entry: the window manager owns that menu. The About
    // box's texts are in the Help button's About message; ShowAbout() stays for callers.
    setWindowIcon(res::applicationIcon());
    m_status.m_nMask = 0;
    m_status.m_nLine = 0;
    m_status.m_nRatio = kMagnifier.initialStep;
    m_status.m_nColor = 0;
    m_status.m_bLocked = false;
    m_status.m_nHand = 0;
    setWindowTitle(app::text::tr(app::text::kMainTitle));
    m_hPictureWnd = m_picture;
    m_hMainWnd = this;
    RegisterDeviceChange();
    m_IsMax = false;
    FitLayout();
    InitializeEngine();
    {
        // Read after the engine, which has already set a broken profile aside. The window
        // keeps its fitted size for the way back.
        const CaptureProfile viewer(m_cap.profilePath(), CaptureProfile::kViewerSection);
        m_savedFullScreen = viewer.readInt("FullScreen", 0) == 1;
        if (m_savedFullScreen)
            setWindowState(windowState() | Qt::WindowFullScreen);
    }
    // The desktop-bar registration has no counterpart here; nothing relied on it.
    m_lastClientWidth = width();
    m_lastClientHeight = height();
    CreateReadingOverlay();
    PlaceReadingOverlay();
    CreateToolbar();
    CreateShortcuts();
    m_timerId = startTimer(kPollPeriodMs);
    if (!IsMagnifierPresent()) {
        return;
    }
    PreviewIfWanted();
    ReadDeviceStatus();
    UpdateToolbarImages();
    SetConnected(true);
    update();
}

void CpreviewDlg::FitLayout() {
    // Maximised or full screen, the window manager owns the size; otherwise a 1280x720
    // picture area, or the largest 16:9 one that the screen can hold.
    if (m_IsMax || isFullScreen()) {
        return;
    }
    m_placement.Fit();
    LayoutChildren(); // a hidden window gets no resize event until it is shown
}

void CpreviewDlg::LayoutChildren() {
    const ClientLayout layout = ClientLayout::forClientSize(size());
    if (m_toolBar)
        m_toolBar->setGeometry(layout.strip);
    m_picture->setGeometry(layout.picture);
    m_frozen->setGeometry(layout.picture);
    m_frozenMark->PlaceIn(layout.picture);
    m_notice->PlaceIn(layout.picture);
    m_noPicture->PlaceIn(layout.picture);
    m_videoList->setGeometry(layout.picture);
    m_lastClientWidth = width();
    m_lastClientHeight = height();
}

void CpreviewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_placement.Shown();
}

void CpreviewDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    m_placement.Moved();
    PlaceReadingOverlay();
}

void CpreviewDlg::resizeEvent(QResizeEvent* event) {
    FitVideoWindow();
    QDialog::resizeEvent(event);
    LayoutChildren();
    PlaceReadingOverlay();
}

void CpreviewDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // Follows the real state; a minimised window keeps the flag it had, so restoring a
        // minimised maximised window leaves it set.
        const Qt::WindowStates states = windowState();
        if (!states.testFlag(Qt::WindowMinimized))
            RememberFullScreen(states.testFlag(Qt::WindowFullScreen));
        if (states.testFlag(Qt::WindowFullScreen)) {
            // Full screen is neither: the flag stays what it was, for the way back.
        } else if (states.testFlag(Qt::WindowMaximized)) {
            if (!m_IsMax) {
                m_IsMax = true;
                qCDebug(lcWindowState, "--maximize----%d", m_IsMax);
            }
        } else if (!states.testFlag(Qt::WindowMinimized) && m_IsMax) {
            m_IsMax = false;
            qCDebug(lcWindowState, "---restore---%d", m_IsMax);
        }
    }
    QDialog::changeEvent(event);
}

void CpreviewDlg::closeEvent(QCloseEvent* event) {
    if (m_exiting || ConfirmExit()) {
        event->accept();
        return;
    }
    event->ignore();
}

void CpreviewDlg::reject() {
    // Escape lands here: it leaves full screen first. A stray key press must not end the
    // viewer without the question.
    if (isFullScreen()) {
        ToggleFullScreen();
        return;
    }
    ConfirmExit();
}

void CpreviewDlg::ToggleFullScreen() {
    if (isFullScreen()) {
        if (m_IsMax) {
            showMaximized();
            return;
        }
        showNormal();
        // Not every window system puts the window back where it was.
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
        return;
    }
    if (!m_IsMax)
        m_normalGeometry = geometry();
    showFullScreen(); // the strip stays at the top, over the larger picture area
}

void CpreviewDlg::RememberFullScreen(bool on) {
    if (on == m_savedFullScreen)
        return;
    m_savedFullScreen = on; // kept by the saver until it is written
    m_viewerSaver.writeInt("FullScreen", on ? 1 : 0);
    m_viewerSaver.save(m_cap.profilePath());
}

void CpreviewDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // deliberately nothing: no default button closes the window
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool CpreviewDlg::ConfirmExit() {
    if (m_exiting) {
        return true;
    }
    if (m_asking) { // a second close request while the question is open
        return false;
    }
    m_asking = true;
    QMessageBox box(QMessageBox::NoIcon, app::text::tr(app::text::kExitCaption),
                    app::text::tr(app::text::kExitQuestion), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("exitQuestion"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    const bool confirmed = box.exec() == QMessageBox::Ok;
    m_asking = false;
    if (confirmed) {
        m_exiting = true;
        done(kExitResult);
    }
    return confirmed;
}

void CpreviewDlg::EndWithoutQuestion() {
    m_exiting = true;
    // Each open box or menu runs a loop of its own inside this window's; they end first.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->close();
    for (QDialog* box : findChildren<QDialog*>())
        if (box->isVisible())
            box->reject();
    done(kExitResult);
}

void CpreviewDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CpreviewDlg::BringToFront() {
    showNormal();
    raise();
    activateWindow();
    if (QWindow* window = windowHandle()) {
        window->requestActivate();
    }
}

void CpreviewDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) {
        PollRatio(event->timerId());
        return;
    }
    QDialog::timerEvent(event);
}

bool CpreviewDlg::event(QEvent* event) {
    if (event->type() == platform::media::MediaEvent::kType) {
        // A stream that died while its device is still listed (it stopped answering, or its
        // removal is still on the way) would leave its last frame on the screen as if live:
        // say that no picture comes, and try again until it does (or the removal comes).
        if (g_deviceConnected && m_cap.StreamFailed())
            m_watch->Failed();
        return QDialog::event(event);
    }
    if (event->type() == platform::media::PropertyChangedEvent::eventType()) {
        const auto* change = static_cast<platform::media::PropertyChangedEvent*>(event);
        if (StatusProtocol::IsReadingAid(change->set(), change->property())) {
            qCDebug(lcDeviceStatus, "the device reported a reading-aid change");
            FollowDeviceReadingAids();
        } else {
            qCDebug(lcDeviceStatus, "the device reported a zoom change");
            FollowDeviceRatio();
        }
        return true;
    }
    return QDialog::event(event);
}

bool CpreviewDlg::RegisterDeviceChange() {
    // The new registration comes before the old one goes, so no event falls between them.
    std::unique_ptr<platform::DeviceWatch> registration = platform::deviceBus().watch();
    UnregisterDeviceChange();
    if (registration) {
        // Queued to this window, so a change already reported survives a re-registration.
        connect(
            registration.get(), &platform::DeviceWatch::deviceArrived, this,
            [this] { OnDeviceChange(DeviceChange::Arrival); }, Qt::QueuedConnection);
        connect(
            registration.get(), &platform::DeviceWatch::deviceRemoved, this,
            [this] { OnDeviceChange(DeviceChange::RemoveComplete); }, Qt::QueuedConnection);
    }
    m_hDevNotify = std::move(registration);
    return m_hDevNotify != nullptr;
}

void CpreviewDlg::UnregisterDeviceChange() {
    m_hDevNotify.reset();
}

bool CpreviewDlg::IsDevicePresent(const char* vendor, const char* product) {
    return ::IsDevicePresent(vendor, product);
}

bool CpreviewDlg::IsMagnifierPresent() {
    for (const MagnifierModel& model : kMagnifierModels)
        if (IsDevicePresent(model.vendorMatch, model.productMatch))
            return true;
    return false;
}

void CpreviewDlg::OnDeviceChange(DeviceChange change) {
    if (change == DeviceChange::Arrival) {
        if (!IsMagnifierPresent())
            return; // another capture device arrived while the magnifier is absent
        RegisterDeviceChange();
        m_cap.Initialize(m_hMainWnd, m_hPictureWnd, m_videoList, m_audioList);
        FitLayout();
        PreviewIfWanted();
        ReadDeviceStatus();
        UpdateToolbarImages();
        SetConnected(true);
        return;
    }
    if (IsMagnifierPresent() && !StreamingDeviceGone())
        return; // another capture device went away; the magnifier is still there
    ShowConnectionLost();
    // A second magnifier still attached is chosen and previewed, as at start-up; otherwise
    // the picture of the one that went away would stay on the screen as if it were live.
    if (IsMagnifierPresent())
        OnDeviceChange(DeviceChange::Arrival);
}

void CpreviewDlg::ShowConnectionLost() {
    HideReadingOverlay();
    ReleaseFreeze(); // the truth now is the lost connection
    SetConnected(false);
    m_cap.CloseGraphErrors(); // what they said was about a graph that is gone
    m_cap.SaveSettings();
    update(); // the picture area shows the lost-connection picture again
}

bool CpreviewDlg::StreamingDeviceGone() const {
    const CaptureState state = m_cap.GetCaptureState();
    if (!state.m_pCurVideo)
        return false;
    const auto identity = displayNameOf(state.m_pCurVideo.get());
    return !identity || !platform::deviceBus().find(toUtf8(*identity));
}

void CpreviewDlg::SetConnected(bool connected) {
    g_deviceConnected = connected;
    m_picture->SetLive(connected);
    if (!connected) {
        m_watch->Stop();
        return;
    }
    // The poll stays; where the device reports its own zoom changes they show at once.
    m_protocol.FollowRatio(this);
    m_protocol.FollowReadingAids(this);
    WatchPicture();
}

void CpreviewDlg::WatchPicture() {
    m_watch->Start();
    // A start that failed (its box is up) must not leave a plain black area either.
    const CaptureState state = m_cap.GetCaptureState();
    if (state.m_bWantPreview && !state.m_bPreviewing)
        m_watch->Failed();
}

void CpreviewDlg::RestartPreview() {
    m_cap.HaltPreview();
    m_cap.DismantleGraph();
    m_cap.PreviewIfWanted();
}

void CpreviewDlg::InitializeEngine() {
    m_cap.Initialize(m_hMainWnd, m_hPictureWnd, m_videoList, m_audioList);
    // Selecting a position is not a user's choice: the list handlers must not run.
    const QSignalBlocker quietVideo(m_videoList);
    const QSignalBlocker quietAudio(m_audioList);
    m_videoList->setCurrentIndex(std::max(0, m_cap.GetVideoListIndex()));
    m_audioList->setCurrentIndex(std::max(0, m_cap.GetAudioListIndex()));
}

void CpreviewDlg::PreviewIfWanted() {
    m_cap.PreviewIfWanted();
}

void CpreviewDlg::FitVideoWindow() {
    m_cap.FitVideoWindow();
}

void CpreviewDlg::SelectListedVideo(int index) {
    m_cap.SelectListedDevice(index, 0, true);
}

void CpreviewDlg::SelectListedAudio(int index) {
    m_cap.SelectListedDevice(0, index, false);
}

// Freeze and snapshot.

void CpreviewDlg::ToggleFreeze() {
    if (m_frozen->Holding()) {
        ReleaseFreeze();
        return;
    }
    if (!HasLivePicture())
        return; // nothing live to hold
    m_frozen->Hold(m_picture->grab());
    m_frozenMark->Show(tr("Frozen"));
    m_picture->SetFrozen(true);
}

void CpreviewDlg::ReleaseFreeze() {
    if (!m_frozen->Holding())
        return;
    m_frozen->Release();
    m_frozenMark->Withdraw();
    m_picture->SetFrozen(false);
}

QImage CpreviewDlg::PictureOnScreen() {
    // The picture and the reading aids as they lie over each other on the screen.
    const QRect area = m_picture->geometry();
    const qreal ratio = devicePixelRatioF();
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QWidget* layer : {static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_frozen),
                           static_cast<QWidget*>(m_pReadingDlg)}) {
        if (layer && layer->isVisible())
            layer->render(&painter, layer->geometry().topLeft() - area.topLeft(), QRegion(),
                          QWidget::DrawChildren);
    }
    return image;
}

bool CpreviewDlg::HasLivePicture() const {
    // A stall, even under a frozen frame, shows the no-picture notice, not a picture.
    return g_deviceConnected && m_watch->Showing();
}

void CpreviewDlg::SaveSnapshot() {
    constexpr int kNoticeMs = 4000;
    if (!HasLivePicture()) {
        m_notice->Show(tr("There is no live picture to save."), kNoticeMs);
        return;
    }
    const QString folder = SnapshotFolder();
    const SnapshotResult result =
        ::SaveSnapshot(PictureOnScreen(), folder, QDateTime::currentDateTime());
    if (result.saved)
        m_notice->Show(tr("Saved in %1 as %2")
                           .arg(SnapshotFolderName(folder), QFileInfo(result.path).fileName()),
                       kNoticeMs);
    else
        m_notice->Show(tr("The picture could not be saved: %1").arg(result.error), 2 * kNoticeMs);
}

// The reading-aid overlay.

void CpreviewDlg::CreateReadingOverlay() {
    m_pReadingDlg = new CReadingDlg(this);
    m_pReadingDlg->m_fMask = 0.0f;
    m_pReadingDlg->m_fLine = 0.0f;
}

void CpreviewDlg::HideReadingOverlay() {
    if (m_pReadingDlg)
        m_pReadingDlg->hide();
}

void CpreviewDlg::PlaceReadingOverlay() {
    if (!m_pReadingDlg)
        return;
    m_pReadingDlg->setGeometry(ClientLayout::forClientSize(size()).picture);
    m_pReadingDlg->SetFrameSize(StreamFrameSize(m_cap));
    // Over the picture area, the video window inside it and a frozen picture, but under
    // every notice, whose words the line must never cross.
    const QObjectList& layers = children();
    const auto notice = std::find_if(layers.begin(), layers.end(), [](QObject* o) {
        return qobject_cast<PictureNotice*>(o) != nullptr;
    });
    if (notice != layers.end())
        m_pReadingDlg->stackUnder(static_cast<QWidget*>(*notice));
    else
        m_pReadingDlg->raise();
    m_pReadingDlg->update();
}

// The toolbar and its commands.

void CpreviewDlg::CreateToolbar() {
    m_toolBar = new CommandToolbar(this);
    connect(m_toolBar, &CommandToolbar::commandTriggered, this, &CpreviewDlg::OnCommand);
    connect(m_toolBar, &CommandToolbar::dropDownRequested, this, &CpreviewDlg::OnToolbarDropDown);
    m_toolBar->show();
    LayoutChildren(); // docks it across the top
}

void CpreviewDlg::CreateShortcuts() {
    // A key does what a click on its button does, so a disabled button's key does nothing.
    for (const StripCommand& command : kStripCommands) {
        StripButton* button = m_toolBar->Button(command.id);
        for (const int key : command.keys) {
            if (key == 0)
                continue;
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
        }
    }
    auto* manual = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(manual, &QShortcut::activated, this, &CpreviewDlg::OnManual);
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(fullScreen, &QShortcut::activated, this, &CpreviewDlg::ToggleFullScreen);
    auto* freeze = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(freeze, &QShortcut::activated, this, &CpreviewDlg::ToggleFreeze);
    auto* snapshot = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(snapshot, &QShortcut::activated, this, &CpreviewDlg::SaveSnapshot);
}

void CpreviewDlg::SetToolbarImage(int slot, int pictureId) {
    m_toolBar->SetImage(slot, pictureId);
}

void CpreviewDlg::UpdateToolbarImages() {
    if (m_status.m_bLocked) {
        // Nothing enables them again while the program runs.
        for (const StripCommand& command : kStripCommands)
            if (command.controlsDevice)
                m_toolBar->SetButtonEnabled(command.id, false);
        return;
    }
    const MagnifierModel& model = m_protocol.Model();
    if (!model.isStep(m_status.m_nRatio))
        m_status.m_nRatio = 0;
    SetToolbarImage(kRatioSlot, model.zoomPicture(m_status.m_nRatio));
    if (m_status.m_nColor < 0 || m_status.m_nColor >= model.colourModes)
        m_status.m_nColor = 0;
    SetToolbarImage(kColorSlot, statePicture(ID_COLOR_IMAGE, 0));
    if (m_status.m_nHand != 0 && m_status.m_nHand != 1)
        m_status.m_nHand = 0;
    SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, m_status.m_nHand));
    m_toolBar->Redraw();
}

void CpreviewDlg::OnCommand(int commandId) {
    switch (commandId) {
    case ID_MAGNIFICATION:
        OnMagnification();
        break;
    case ID_COLOR_IMAGE:
        OnColorImage();
        break;
    case ID_ROTATE_IMAGE:
        OnRotateImage();
        break;
    case ID_HELP_BUTTON:
    case ID_APP_ABOUT_ITEM:
        OnAbout();
        break;
    case ID_MANUAL:
        OnManual();
        break;
    default:
        break;
    }
}

void CpreviewDlg::OnMagnification() {
    int& ratio = m_status.m_nRatio;
    const MagnifierModel& model = m_protocol.Model();
    if (model.isStep(ratio)) {
        ratio = (ratio + 1) % model.steps();
        m_protocol.SendRatio(ratio);
        SetToolbarImage(kRatioSlot, model.zoomPicture(ratio));
    }
    m_toolBar->Redraw();
}

void CpreviewDlg::OnColorImage() {
    int& color = m_status.m_nColor;
    const int modes = m_protocol.Model().colourModes;
    if (color >= 0 && color < modes) {
        color = (color + 1) % modes;
        m_protocol.SendColor(color);
    }
    m_toolBar->Redraw();
}

void CpreviewDlg::OnRotateImage() {
    int& hand = m_status.m_nHand;
    if (hand == 0 || hand == 1) {
        hand = 1 - hand;
        m_protocol.SendHand(hand);
        SetToolbarImage(kHandSlot, statePicture(ID_ROTATE_IMAGE, hand));
    }
    m_toolBar->Redraw();
}

void CpreviewDlg::OnAbout() {
    const QString text = QStringLiteral("%1\n%2\n%3")
                             .arg(QString::fromUtf8(app::text::kAboutMaker),
                                  app::text::AboutInternet(), app::text::AboutVersion());
    QMessageBox box(QMessageBox::NoIcon, app::text::tr(app::text::kAboutCaption), text,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutMessage"));
    box.exec();
}

void CpreviewDlg::OnManual() {
    const QString path = ManualPath();
    if (!QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                        app::text::tr(app::text::kNoHelpFile), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("noHelpFile"));
        box.exec();
        return;
    }
    OpenManual(path, this, [this](const QString&) { ShowNoPdfViewer(this); });
}

void CpreviewDlg::OnToolbarDropDown(int commandId) {
    if (commandId != ID_HELP_BUTTON)
        return;
    StripButton* help = m_toolBar->Button(ID_HELP_BUTTON);
    QMenu menu(this); // menu 129's first pop-up
    menu.setObjectName(QStringLiteral("helpMenu"));
    menu.setTitle(app::text::tr(app::text::kHelpMenuTitle));
    QAction* about = menu.addAction(app::text::tr(app::text::kAboutItem));
    QAction* manual = menu.addAction(app::text::tr(app::text::kManualItem));
    // Left-aligned under the button; Qt moves it up where the screen ends.
    const QPoint below = help->mapToGlobal(QPoint(0, help->height()));
    QAction* chosen = menu.exec(below);
    if (chosen == about)
        OnCommand(ID_APP_ABOUT_ITEM);
    else if (chosen == manual)
        OnCommand(ID_MANUAL);
}

// The device's status.

void CpreviewDlg::ReadDeviceStatus() {
    const auto aids = m_protocol.ReadDeviceStatus(m_status);
    if (!m_pReadingDlg)
        return;
    // Only what this read found: values of an earlier connection never stay on the screen.
    constexpr auto none = static_cast<float>(kNoReadingAid);
    const StatusProtocol::ReadingAids shown =
        aids.value_or(StatusProtocol::ReadingAids{none, none});
    m_pReadingDlg->ShowAids(shown.mask, shown.line);
    PlaceReadingOverlay(); // the new stream's frames may have another shape
}

void CpreviewDlg::FollowDeviceReadingAids() {
    if (!g_deviceConnected || !m_pReadingDlg)
        return;
    if (const auto aids = m_protocol.ReadReadingAids(m_status))
        m_pReadingDlg->ShowAids(aids->mask, aids->line);
}

void CpreviewDlg::PollRatio(int timerId) {
    if (timerId != m_timerId)
        return;
    FollowDeviceRatio();
}

void CpreviewDlg::FollowDeviceRatio() {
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
    }
}
