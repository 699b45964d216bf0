#include "app/CommandBindings.h"

#include "app/CAboutDlg.h"
#include "app/NoPdfViewer.h"
#include "app/Strings.h"
#include "device/CommandToolbar.h"
#include "device/StripCommands.h"
#include "device/UserManual.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>

using namespace device;

namespace {

// The manual's key; About's is the Help button's own, from the strip's table.
const QKeySequence kManualKey(Qt::SHIFT | Qt::Key_F1);

QKeySequence aboutKey() {
    return QKeySequence(stripCommand(ID_HELP_BUTTON)->keys.front());
}

} // namespace

CommandBindings::CommandBindings(QWidget& window, CommandToolbar& toolbar, Handlers handlers)
    : m_window(window), m_toolBar(toolbar), m_handlers(std::move(handlers)) {
    connect(&m_toolBar, &CommandToolbar::commandTriggered, this, &CommandBindings::OnCommand);
    connect(&m_toolBar, &CommandToolbar::dropDownRequested, this,
            &CommandBindings::OnToolbarDropDown);
}

void CommandBindings::CreateShortcuts() {
    // A key does what a click on its button does; a disabled button's key says why not.
    for (const StripCommand& command : kStripCommands) {
        StripButton* button = m_toolBar.Button(command.id);
        for (const int key : command.keys) {
            if (key == 0)
                continue;
            auto* shortcut = new QShortcut(QKeySequence(key), &m_window);
            connect(shortcut, &QShortcut::activated, button, [this, button] {
                if (button->isEnabled())
                    button->click();
                else if (m_handlers.refused)
                    m_handlers.refused(button->commandId());
            });
        }
    }
    const auto bind = [this](QKeySequence keys, const std::function<void()>& handler) {
        auto* shortcut = new QShortcut(keys, &m_window);
        connect(shortcut, &QShortcut::activated, this, [handler] { handler(); });
    };
    bind(kManualKey, [this] { OnManual(); });
    bind(QKeySequence(Qt::Key_F11), m_handlers.fullScreen);
    bind(QKeySequence(Qt::Key_Space), m_handlers.freeze);
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), m_handlers.snapshot);
    // The desktop's quit key: the way the close button goes, with its question.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { m_window.close(); });
    BindStillKeys();
}

void CommandBindings::BindStillKeys() {
    const auto still = [this](QList<QKeySequence> keys, const std::function<void()>& handler) {
        auto* shortcut = new QShortcut(&m_window);
        shortcut->setKeys(keys);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [handler] { handler(); });
        return shortcut;
    };
    // A keypad key with Ctrl finds these too: Qt tries it without the keypad as well. Larger
    // and smaller act on the still picture while one is held, on the device's magnification
    // otherwise: one shortcut each, as two on one key would make Qt fire neither.
    const auto zoom = [this](QList<QKeySequence> keys, int direction) {
        auto* shortcut = new QShortcut(&m_window);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, [this, direction] {
            if (m_frozen)
                m_handlers.zoomStill(direction);
            else if (m_handlers.zoomLive)
                m_handlers.zoomLive(direction);
        });
    };
    zoom({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1);
    zoom({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1);
    m_zoomKeys = {
        still({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { m_handlers.zoomStill(0); }),
    };
    m_panKeys = {
        still({QKeySequence(Qt::Key_Left)}, [this] { m_handlers.panStill(-1, 0); }),
        still({QKeySequence(Qt::Key_Right)}, [this] { m_handlers.panStill(1, 0); }),
        still({QKeySequence(Qt::Key_Up)}, [this] { m_handlers.panStill(0, -1); }),
        still({QKeySequence(Qt::Key_Down)}, [this] { m_handlers.panStill(0, 1); }),
    };
}

void CommandBindings::EnableStillKeys(bool frozen, bool magnified) {
    m_frozen = frozen;
    for (QShortcut* shortcut : m_zoomKeys)
        shortcut->setEnabled(frozen);
    for (QShortcut* shortcut : m_panKeys)
        shortcut->setEnabled(frozen && magnified);
}

void CommandBindings::OnCommand(int commandId) {
    if (const StripCommand* command = stripCommand(commandId))
        (m_handlers.strip.*command->handler)();
}

void CommandBindings::OnAbout() {
    CAboutDlg::ShowMessage(&m_window);
}

void CommandBindings::OnManual() {
    const QString path = ManualPath();
    if (!QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                        app::text::tr(app::text::kNoHelpFile), QMessageBox::Ok, &m_window);
        box.setObjectName(QStringLiteral("noHelpFile"));
        box.exec();
        return;
    }
    OpenManual(path, &m_window, [this](const QString&) { ShowNoPdfViewer(&m_window); });
}

void CommandBindings::OnToolbarDropDown(int commandId) {
    if (commandId != ID_HELP_BUTTON)
        return;
    StripButton* help = m_toolBar.Button(ID_HELP_BUTTON);
    QMenu menu(&m_window); // menu 129's first pop-up
    menu.setObjectName(QStringLiteral("helpMenu"));
    menu.setTitle(app::text::tr(app::text::kHelpMenuTitle));
    // Each item with its key beside it, as the menu shows a shortcut; the keys themselves are
    // the window's, so they also work while the menu is closed.
    const auto withKey = [](const char* text, QKeySequence key) {
        return app::text::tr(text) + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
    };
    QAction* about = menu.addAction(withKey(app::text::kAboutItem, aboutKey()));
    QAction* manual = menu.addAction(withKey(app::text::kManualItem, kManualKey));
    // Left-aligned under the button; Qt moves it up where the screen ends.
    const QPoint below = help->mapToGlobal(QPoint(0, help->height()));
    // Opened with its first item selected, which a screen reader then says: Enter chooses it.
    QTimer::singleShot(0, &menu, [&menu, about] { menu.setActiveAction(about); });
    QAction* chosen = menu.exec(below);
    if (chosen == about)
        OnAbout();
    else if (chosen == manual)
        OnManual();
}
