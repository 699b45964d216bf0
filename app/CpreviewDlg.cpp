#include "app/CpreviewDlg.h"

#include "app/Announcer.h"
#include "app/CAboutDlg.h"
#include "app/ClientLayout.h"
#include "app/CommandBindings.h"
#include "app/DeviceConnected.h"
#include "app/DevicePresence.h"
#include "app/DialogUnits.h"
#include "app/FreezeAndSnapshot.h"
#include "app/NoPdfViewer.h"
#include "app/PictureArea.h"
#include "app/PictureNotice.h"
#include "app/ReadAloud.h"
#include "app/ReadingView.h"
#include "app/Strings.h"
#include "capture/CaptureProfile.h"
#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/StreamFrame.h"
#include "device/StripCommands.h"
#include "platform/media/MediaEvent.h"
#include "res/Pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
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

CpreviewDlg::CpreviewDlg(QWidget* parent, PictureWatchClock* pictureClock)
    : QDialog(parent), m_pictureClock(pictureClock) {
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
    m_freeze = std::make_unique<FreezeAndSnapshot>(
        *this, *m_picture, [this] { return m_hotPlug->HasLivePicture(); },
        [this] { return static_cast<QWidget*>(m_pReadingDlg); });
    m_readAloud = std::make_unique<ReadAloud>(*this, *m_freeze);
    m_readAloud->View()->SetProfilePath(m_cap.profilePath());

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

    m_hotPlug = std::make_unique<HotPlug>(*this, m_cap, *m_picture, HotPlugSteps(), m_pictureClock);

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

HotPlug::Steps CpreviewDlg::HotPlugSteps() {
    return {
        .initializeEngine = [this] { InitializeEngine(); },
        .fitLayout = [this] { FitLayout(); },
        .readDeviceStatus =
            [this] {
                ReadDeviceStatus();
                UpdateToolbarImages();
            },
        .clearOverPicture =
            [this] {
                HideReadingOverlay();
                m_freeze->ReleaseFreeze();
                m_device.Disconnected();
            },
        .followDevice = [this] { m_device.FollowDevice(); },
    };
}

void CpreviewDlg::OnInitDialog() {
    // No menu bar and no system-menu entry: the window manager owns that menu. The About
    // box's texts are in the Help button's About message; ShowAbout() stays for callers.
    setWindowIcon(res::applicationIcon());
    // The status fields start with their initial values (DeviceStatus).
    setWindowTitle(app::text::tr(app::text::kMainTitle));
    m_hPictureWnd = m_picture;
    m_hMainWnd = this;
    RegisterDeviceChange();
    m_IsMax = false;
    FitLayout();
    InitializeEngine();
    {
        // Read after the engine, which has already set a broken profile aside. The window
        // keeps its fitted or remembered size for the way back.
        const CaptureProfile viewer(m_cap.profilePath(), CaptureProfile::kViewerSection);
        const WindowMemory::Kept kept = m_memory.Restore(viewer);
        LayoutChildren(); // a hidden window gets no resize event
        if (kept.maximised) {
            m_IsMax = true;
            qCDebug(lcWindowState, "--maximize----%d", m_IsMax);
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        if (kept.fullScreen)
            setWindowState(windowState() | Qt::WindowFullScreen);
    }
    // The desktop-bar registration has no counterpart here; nothing relied on it.
    m_lastClientWidth = width();
    m_lastClientHeight = height();
    CreateReadingOverlay();
    PlaceReadingOverlay();
    CreateToolbar();
    m_commands->CreateShortcuts();
    m_freeze->OnStillChanged(
        [this](bool frozen, bool magnified) { m_commands->EnableStillKeys(frozen, magnified); });
    m_timerId = startTimer(kPollPeriodMs);
    if (!HotPlug::MagnifierPresent()) {
        return;
    }
    PreviewIfWanted();
    ReadDeviceStatus();
    UpdateToolbarImages();
    m_hotPlug->SetConnected(true);
    update();
}

void CpreviewDlg::FitLayout() {
    // Maximised or full screen, the window manager owns the size; otherwise a 1280x720
    // picture area, or the largest 16:9 one that the screen can hold. A shown window keeps
    // the size and place the user gave it while they fit its screen.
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
    m_freeze->PlaceIn(layout.picture);
    m_readAloud->PlaceIn(layout.picture);
    m_hotPlug->PlaceIn(layout.picture);
    m_videoList->setGeometry(layout.picture);
    m_lastClientWidth = width();
    m_lastClientHeight = height();
}

void CpreviewDlg::done(int result) {
    m_memory.Remember();
    QDialog::done(result);
}

void CpreviewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_placement.Shown();
}

void CpreviewDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    m_placement.Moved();
    PlaceReadingOverlay();
    m_memory.Moved();
}

void CpreviewDlg::resizeEvent(QResizeEvent* event) {
    FitVideoWindow();
    QDialog::resizeEvent(event);
    LayoutChildren();
    PlaceReadingOverlay();
    m_memory.Resized();
}

void CpreviewDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        m_memory.StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        // Follows the real state; a minimised window keeps the flag it had, so restoring a
        // minimised maximised window leaves it set.
        const Qt::WindowStates states = windowState();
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
    // Escape lands here: it stops reading aloud and leaves full screen first. A stray key
    // press must not end the viewer without the question.
    if (m_readAloud->Close())
        return;
    if (isFullScreen()) {
        ToggleFullScreen();
        return;
    }
    ConfirmExit();
}

void CpreviewDlg::ToggleFullScreen() {
    m_memory.ToggleFullScreen();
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

void CpreviewDlg::SaveAndRelease() {
    m_cap.SaveSettings();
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
        m_hotPlug->MediaEventArrived();
        return QDialog::event(event);
    }
    if (event->type() == platform::media::PropertyChangedEvent::eventType()) {
        const auto* change = static_cast<platform::media::PropertyChangedEvent*>(event);
        m_device.OnPropertyChanged(change->set(), change->property());
        return true;
    }
    return QDialog::event(event);
}

// Hot-plug.

bool CpreviewDlg::RegisterDeviceChange() {
    return m_hotPlug->RegisterDeviceChange();
}

void CpreviewDlg::UnregisterDeviceChange() {
    m_hotPlug->UnregisterDeviceChange();
}

bool CpreviewDlg::IsDevicePresent(const char* vendor, const char* product) {
    return ::IsDevicePresent(vendor, product);
}

void CpreviewDlg::OnDeviceChange(DeviceChange change) {
    m_hotPlug->OnDeviceChange(change);
}

void CpreviewDlg::InitializeEngine() {
    // The engine lists the devices anew into the hidden lists: without this they would
    // grow by every device at each arrival.
    for (QComboBox* list : {m_videoList, m_audioList}) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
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
    // The text read from the held picture goes with it.
    if (m_readAloud->Close())
        return;
    m_freeze->ToggleFreeze();
}

void CpreviewDlg::SaveSnapshot() {
    m_freeze->SaveSnapshot();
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
    if (m_readAloud->View()->Open()) // under the text read from the picture, too
        m_pReadingDlg->stackUnder(m_readAloud->View());
    else if (notice != layers.end())
        m_pReadingDlg->stackUnder(static_cast<QWidget*>(*notice));
    else
        m_pReadingDlg->raise();
    m_pReadingDlg->update();
}

// The toolbar and its commands.

void CpreviewDlg::CreateToolbar() {
    m_toolBar = new CommandToolbar(this);
    m_commands = std::make_unique<CommandBindings>(*this, *m_toolBar, CommandHandlers());
    m_device.AttachToolbar(*m_toolBar); // its buttons stay disabled until a status read
    m_toolBar->show();
    LayoutChildren(); // docks it across the top
}

CommandBindings::Handlers CpreviewDlg::CommandHandlers() {
    return {
        .strip = {.magnification = [this] { OnMagnification(); },
                  .colorImage = [this] { OnColorImage(); },
                  .rotateImage = [this] { OnRotateImage(); },
                  .help = [this] { OnAbout(); },
                  .readAloud = [this] { m_readAloud->Toggle(); }},
        .fullScreen = [this] { ToggleFullScreen(); },
        .freeze = [this] { ToggleFreeze(); },
        .snapshot = [this] { SaveSnapshot(); },
        .refused = [this](int commandId) { m_device.Refused(commandId); },
        .zoomStill = [this](int direction) { m_freeze->ZoomStill(direction); },
        .zoomLive = [this](int direction) { m_device.StepMagnification(direction); },
        .panStill = [this](int dx, int dy) { m_freeze->PanStill(dx, dy); },
    };
}

void CpreviewDlg::OnAbout() {
    m_commands->OnAbout();
}

void CpreviewDlg::OnManual() {
    m_commands->OnManual();
}

void CpreviewDlg::OnToolbarDropDown(int commandId) {
    m_commands->OnToolbarDropDown(commandId);
}

// The device's status.

void CpreviewDlg::PollRatio(int timerId) {
    if (timerId == m_timerId)
        m_device.FollowDeviceRatio();
}
