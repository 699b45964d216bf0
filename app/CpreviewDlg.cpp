#include "app/CpreviewDlg.h"

#include "app/CAboutDlg.h"
#include "app/ClientLayout.h"
#include "app/DeviceConnected.h"
#include "app/DevicePresence.h"
#include "app/DialogUnits.h"
#include "app/PictureArea.h"
#include "app/Strings.h"
#include "app/ToolbarStrip.h"
#include "platform/devices/DeviceBus.h"
#include "res/Pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kPollPeriodMs = 500;
// Long enough for any window manager to have put its frame on the newly mapped window.
constexpr int kFrameWaitMs = 3000;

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

    m_toolbarStrip = new ToolbarStrip(this);
    m_toolbarStrip->setObjectName(QStringLiteral("toolbarStrip"));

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
    // No menu bar and no system-menu entry: the window manager owns that menu, so the About
    // box is reached through ShowAbout() (the toolbar's Help menu offers it).
    setWindowIcon(res::applicationIcon());
    m_nMask = 0;
    m_nLine = 0;
    m_nRatio = 4;
    m_nColor = 0;
    m_bLocked = false;
    m_nHand = 0;
    setWindowTitle(QString::fromUtf8(app::text::kMainTitle));
    m_hPictureWnd = m_picture;
    m_hMainWnd = this;
    RegisterDeviceChange();
    m_IsMax = false;
    FitLayout();
    InitializeEngine();
    // The desktop-bar registration has no counterpart here; nothing relied on it.
    m_lastClientWidth = width();
    m_lastClientHeight = height();
    CreateReadingOverlay();
    PlaceReadingOverlay();
    CreateToolbar();
    m_timerId = startTimer(kPollPeriodMs);
    if (!IsDevicePresent("vid_2a3b", "pid_407f")) {
        return;
    }
    PreviewIfWanted();
    ReadDeviceStatus();
    UpdateToolbarImages();
    g_deviceConnected = true;
    update();
}

void CpreviewDlg::FitLayout() {
    // Maximised, the window manager owns the size; otherwise a 1280x720 picture area.
    if (m_IsMax) {
        return;
    }
    resize(ClientLayout::kFitClientSize);
    LayoutChildren(); // a hidden window gets no resize event until it is shown
    CentreOnScreen();
    // Before the first show the frame is not known yet; centre again once it is. A visible
    // window already has its frame, and a later drag must not snap it back.
    m_centreWhenFramed = !isVisible();
}

void CpreviewDlg::CentreOnScreen() {
    QScreen* target = screen();
    if (target == nullptr) {
        return;
    }
    const QRect available = target->availableGeometry();
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(available.center());
    // Larger than the screen: keep the title bar reachable.
    move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}

void CpreviewDlg::LayoutChildren() {
    const ClientLayout layout = ClientLayout::forClientSize(size());
    m_toolbarStrip->setGeometry(layout.strip);
    m_picture->setGeometry(layout.picture);
    m_videoList->setGeometry(layout.picture);
    m_lastClientWidth = width();
    m_lastClientHeight = height();
}

void CpreviewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(kFrameWaitMs, this, [this] { m_centreWhenFramed = false; });
}

void CpreviewDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The frame's size is known only once the window manager has framed the mapped window.
    if (m_centreWhenFramed && isVisible() && frameGeometry().size() != size()) {
        m_centreWhenFramed = false;
        CentreOnScreen();
    }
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
        if (states.testFlag(Qt::WindowMaximized)) {
            if (!m_IsMax) {
                m_IsMax = true;
                Trace("--maximize----%d\n", m_IsMax);
            }
        } else if (!states.testFlag(Qt::WindowMinimized) && m_IsMax) {
            m_IsMax = false;
            Trace("---restore---%d\n", m_IsMax);
        }
    }
    QDialog::changeEvent(event);
}

void CpreviewDlg::Trace(const char* format, int value) {
    if (m_trace == nullptr) {
        return;
    }
    std::fprintf(m_trace, format, value);
    std::fflush(m_trace);
}

void CpreviewDlg::closeEvent(QCloseEvent* event) {
    if (m_exiting || ConfirmExit()) {
        event->accept();
        return;
    }
    event->ignore();
}

void CpreviewDlg::reject() {
    // Escape lands here; a stray key press must not end the viewer without the question.
    ConfirmExit();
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
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(app::text::kExitCaption),
                    QString::fromUtf8(app::text::kExitQuestion),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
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

void CpreviewDlg::OnDeviceChange(DeviceChange change) {
    if (change == DeviceChange::Arrival) {
        if (!IsDevicePresent("vid_2a3b", "pid_407f"))
            return; // another capture device arrived while the magnifier is absent
        RegisterDeviceChange();
        m_cap.Initialize(m_hMainWnd, m_hPictureWnd, m_videoList, m_audioList);
        FitLayout();
        PreviewIfWanted();
        ReadDeviceStatus();
        UpdateToolbarImages();
        g_deviceConnected = true;
        return;
    }
    if (IsDevicePresent("vid_2a3b", "pid_407f"))
        return; // another capture device went away; the magnifier is still there
    HideReadingOverlay();
    g_deviceConnected = false;
    m_cap.SaveSettings();
    update(); // the picture area shows the lost-connection picture again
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

// Seams that later work fills in; until then they do nothing.

void CpreviewDlg::HideReadingOverlay() {}

void CpreviewDlg::CreateReadingOverlay() {}

void CpreviewDlg::PlaceReadingOverlay() {}

void CpreviewDlg::CreateToolbar() {}

void CpreviewDlg::UpdateToolbarImages() {}

void CpreviewDlg::ReadDeviceStatus() {}

void CpreviewDlg::PollRatio(int) {}
