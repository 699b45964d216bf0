#pragma once
// The strip of big command buttons across the top of the main window: four buttons between
// 30-pixel gaps on white, one picture per image slot, tooltips, and the Help button's arrow.

#include "device/StripButton.h"
#include "device/StripCommands.h"
#include "res/StripGeometry.h"

#include <QWidget>
#include <array>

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
    // The resource id of the picture in the slot; 0 for a slot out of range.
    int Image(int slot) const;
    // Null for a gap or an id that is not on the toolbar.
    StripButton* Button(int commandId) const;
    void SetButtonEnabled(int commandId, bool enabled);
    // Invalidates, erases and repaints the whole strip at once.
    void Redraw();

signals:
    // A button's body was clicked (or its key pressed).
    void commandTriggered(int commandId);
    // A button's own drop-down arrow was pressed.
    void dropDownRequested(int commandId);

private:
    std::array<int, device::kToolbarPositions> m_images{};
    std::array<StripButton*, device::kToolbarPositions> m_buttons{};
};
