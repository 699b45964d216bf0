#pragma once
// The strip of big command buttons across the top of the main window: four buttons between
// 30-pixel gaps on white, one picture per image slot, tooltips, and the Help button's arrow.

#include "device/StripButton.h"
#include "device/StripCommands.h"
#include "res/StripGeometry.h"

#include <QLoggingCategory>
#include <QWidget>
#include <array>

// Where the strip put its buttons, each time it is laid out
// (QT_LOGGING_RULES="tavelin.toolbar.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcToolbar)

class CommandToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = res::TOOLBAR_STRIP_HEIGHT;
    static constexpr int kGap = 30;

    // Every slot starts with its first picture: 4x, the colour symbol, "L", "i".
    explicit CommandToolbar(QWidget* parent);

    // The tooltip of a command id; empty for an id that has none.
    static QString ToolTipText(int commandId);

    // Puts the picture with this resource id into the slot (toolbar position); no redraw.
    void SetImage(int slot, int pictureId);
    // Shows the state (a colour mode) that a slot's picture alone does not tell: its name
    // written on the button and added to the button's accessible name.
    void SetState(int slot, int state);
    // The resource id of the picture in the slot; 0 for a slot out of range.
    int Image(int slot) const;
    // Null for a gap or an id that is not on the toolbar.
    StripButton* Button(int commandId) const;
    void SetButtonEnabled(int commandId, bool enabled);
    // Invalidates, erases and repaints the whole strip at once.
    void Redraw();
    // The buttons' places in the window, as one line: "502 at 30,0 70x70; ...", with the
    // arrow's place after a button that has one.
    QString ButtonPlaces() const;

signals:
    // A button's body was clicked (or its key pressed).
    void commandTriggered(int commandId);
    // A button's own drop-down arrow was pressed.
    void dropDownRequested(int commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateAccessibleName(StripButton* button, const QString& name);

    std::array<int, device::kToolbarPositions> m_images{};
    std::array<int, device::kToolbarPositions> m_states{};
    std::array<StripButton*, device::kToolbarPositions> m_buttons{};
};
