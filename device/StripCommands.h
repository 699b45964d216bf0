#pragma once
// The strip's buttons, one row each, in their order from the left: command id, pictures,
// tooltip, help text, keys and kind. The toolbar, the main window's keys and its locking read
// this table; every array of the strip is sized from it. A new button is a new row (and its
// handler in the main window, bound in CommandBindings).

#include "device/CommandIds.h"
#include "device/MagnifierModel.h"
#include "res/resource.h"

#include <QtCore/qglobal.h>
#include <QtCore/qnamespace.h>

#include <array>
#include <iterator>
#include <span>

namespace device {

// One picture a button can show, and what it adds to the button's spoken name.
struct StatePicture {
    int picture;
    const char* nameSuffix;      // in the "CommandToolbar" context; null: nothing added
    const char* label = nullptr; // written on the picture, where it alone does not tell the state
};

struct StripCommand {
    int id = 0;
    // Indexed by the state the picture shows (the hand for Rotate); the first is the initial
    // one. The Magnification button's pictures are the zoom table of the model.
    std::span<const StatePicture> pictures;
    bool showsZoom = false;        // the name ends in the factor that the picture shows
    const char* toolTip = nullptr; // in the "CommandToolbar" context
    // What a screen reader says about the button, keys included ("CommandToolbar" context).
    const char* description = nullptr;
    std::array<int, 3> keys{};   // combined key codes; 0 for none
    bool dropDown = false;       // has its own drop-down arrow
    bool controlsDevice = false; // disabled for a model the viewer does not control
    bool needsDevice = false;    // disabled while no magnifier is connected
};

inline constexpr StatePicture kZoomPictures[] = {{kMagnifier.zoomPicture(0), nullptr}};
// One picture for every colour mode: the mode's name is written on it.
inline constexpr StatePicture kColourPictures[] = {
    {res::IDB_COLOR_RED, QT_TRANSLATE_NOOP("CommandToolbar", ", natural colours"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Natural")},
    {res::IDB_COLOR_RED, QT_TRANSLATE_NOOP("CommandToolbar", ", black on white"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Black\non white")},
    {res::IDB_COLOR_RED, QT_TRANSLATE_NOOP("CommandToolbar", ", white on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", "White\non black")},
    {res::IDB_COLOR_RED, QT_TRANSLATE_NOOP("CommandToolbar", ", yellow on black"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Yellow\non black")},
    {res::IDB_COLOR_RED, QT_TRANSLATE_NOOP("CommandToolbar", ", black on yellow"),
     QT_TRANSLATE_NOOP("CommandToolbar", "Black\non yellow")},
};
static_assert(std::size(kColourPictures) == static_cast<std::size_t>(kMagnifier.colourModes),
              "every colour mode needs its name on the button");
inline constexpr StatePicture kHandPictures[] = {
    {res::IDB_HAND_L, QT_TRANSLATE_NOOP("CommandToolbar", ", left hand")},
    {res::IDB_HAND_R, QT_TRANSLATE_NOOP("CommandToolbar", ", right hand")},
};
inline constexpr StatePicture kHelpPictures[] = {{res::IDB_HELP, nullptr}};
inline constexpr StatePicture kReadAloudPictures[] = {{res::IDB_READ_ALOUD, nullptr}};

inline constexpr std::array<StripCommand, 5> kStripCommands{{
    {.id = ID_MAGNIFICATION,
     .pictures = kZoomPictures,
     .showsZoom = true,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Magnification"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "Changes the magnification. Keys: M or +; Ctrl+Plus and Ctrl+Minus: one step up or down"),
     .keys = {Qt::Key_M, Qt::Key_Plus, (Qt::KeypadModifier | Qt::Key_Plus).toCombined()},
     .controlsDevice = true},
    {.id = ID_COLOR_IMAGE,
     .pictures = kColourPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Color image"),
     .description = QT_TRANSLATE_NOOP("CommandToolbar", "Changes the colour mode. Key: C"),
     .keys = {Qt::Key_C},
     .controlsDevice = true},
    {.id = ID_ROTATE_IMAGE,
     .pictures = kHandPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Rotate image by 180\u00B0"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar", "Turns the picture by 180 degrees, for the other hand. Key: R"),
     .keys = {Qt::Key_R},
     .controlsDevice = true},
    {.id = ID_HELP_BUTTON,
     .pictures = kHelpPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Help"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "About Tavelin. Key: F1. Its arrow opens the Help menu with the manual (Shift+F1)"),
     .keys = {Qt::Key_F1},
     .dropDown = true},
    {.id = ID_READ_ALOUD,
     .pictures = kReadAloudPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Read aloud"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "Reads the text under the magnifier aloud and shows it in large print. Key: T"),
     .keys = {Qt::Key_T},
     .needsDevice = true},
}};

// Each button sits right of a 30-pixel gap of its own: positions 0, 2, 4, ... are the gaps.
inline constexpr int kToolbarPositions = 2 * static_cast<int>(kStripCommands.size());
// The gaps' slots hold this picture; it is never shown.
inline constexpr int kGapPicture = res::IDB_COLOR_WHITE;

// Toolbar position (and image slot) of a command id; -1 for an id that is not on the toolbar.
constexpr int toolbarPosition(int commandId) {
    const int position = commandId - kFirstToolbarId;
    return position >= 0 && position < kToolbarPositions ? position : -1;
}

// The row of a button's command id; null for a gap or an id that is not on the strip.
constexpr const StripCommand* stripCommand(int commandId) {
    for (const StripCommand& command : kStripCommands)
        if (command.id == commandId)
            return &command;
    return nullptr;
}

// The picture of a state of a button (the hand for Rotate); the initial one for another.
constexpr int statePicture(int commandId, int state) {
    const StripCommand* command = stripCommand(commandId);
    if (!command)
        return 0;
    const bool known = state >= 0 && state < static_cast<int>(command->pictures.size());
    return command->pictures[known ? static_cast<std::size_t>(state) : 0].picture;
}

constexpr bool idsFollowPositions() {
    for (std::size_t row = 0; row < kStripCommands.size(); ++row)
        if (kStripCommands[row].id != kFirstToolbarId + 2 * static_cast<int>(row) + 1 ||
            kStripCommands[row].pictures.empty())
            return false;
    return true;
}
static_assert(idsFollowPositions(), "a strip button's id must be the one of its position");

// Image slots whose pictures show the device's state.
inline constexpr int kRatioSlot = toolbarPosition(ID_MAGNIFICATION);
inline constexpr int kColorSlot = toolbarPosition(ID_COLOR_IMAGE);
inline constexpr int kHandSlot = toolbarPosition(ID_ROTATE_IMAGE);

} // namespace device
