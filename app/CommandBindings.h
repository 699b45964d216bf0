#pragma once
// The strip's commands and keys: a key does what a click on its button does, each command
// reaches its handler, and the Help button shows the About message, its menu and the manual.

#include "device/StripCommands.h"

#include <QList>
#include <QObject>

#include <functional>

class CommandToolbar;
class QShortcut;
class QWidget;

class CommandBindings : public QObject {
    Q_OBJECT
public:
    // What the window does for a command of its own.
    struct Handlers {
        device::StripHandlers strip; // the buttons', each named by its row
        std::function<void()> fullScreen;
        std::function<void()> freeze;
        std::function<void()> snapshot;
        // The key of a disabled button was pressed: say why nothing happens.
        std::function<void(int commandId)> refused;
        // The still picture: larger (1), smaller (-1), whole (0); moved towards (dx, dy).
        std::function<void(int direction)> zoomStill;
        // The live picture: the device's magnification one step up (1) or down (-1).
        std::function<void(int direction)> zoomLive;
        std::function<void(int dx, int dy)> panStill;
    };

    // The keys act in the window, which also owns the boxes and the menu.
    CommandBindings(QWidget& window, CommandToolbar& toolbar, Handlers handlers);

    void CreateShortcuts();
    // The still picture's keys work only while a picture is held, its arrows only while it is
    // magnified: otherwise the keys do what they did before (Ctrl+Plus and Ctrl+Minus step
    // the device's magnification).
    void EnableStillKeys(bool frozen, bool magnified);
    void OnCommand(int commandId);
    void OnToolbarDropDown(int commandId);
    void OnAbout();
    void OnManual();

private:
    void BindStillKeys();

    QWidget& m_window;
    CommandToolbar& m_toolBar;
    Handlers m_handlers;
    QList<QShortcut*> m_zoomKeys; // of the still picture alone
    bool m_frozen = false;
    QList<QShortcut*> m_panKeys;
};
