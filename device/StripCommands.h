#pragma once
// The strip's buttons, one row each, in their order from the left: command id, handler,
// pictures, tooltip, help text, keys and kind. The toolbar, the main window's keys and
// commands and its locking read this table; every array of the strip is sized from it. A new
// button is its id, its handler's slot and its row here, and the handler where the main window
// fills StripHandlers.

#include "device/MagnifierModel.h"
#include "res/resource.h"

#include <QtCore/qglobal.h>
#include <QtCore/qnamespace.h>

#include <array>
#include <concepts>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

namespace device {

// The toolbar's command ids, one per position; the even positions are gaps.
inline constexpr int kFirstToolbarId = 501; // position 0
inline constexpr int ID_MAGNIFICATION = 502;
inline constexpr int ID_COLOR_IMAGE = 504;
inline constexpr int ID_ROTATE_IMAGE = 506;
inline constexpr int ID_HELP_BUTTON = 508;
inline constexpr int ID_READ_ALOUD = 510;

// What a button does. It has no empty state: a slot of StripHandlers left out does not build.
class StripHandler {
public:
    template <std::invocable F> StripHandler(F handler) : m_handler(std::move(handler)) {}
    void operator()() const { m_handler(); }

private:
    std::function<void()> m_handler;
};

// One handler for each button, named by its row.
struct StripHandlers {
    StripHandler magnification;
    StripHandler colorImage;
    StripHandler rotateImage;
    StripHandler help;
    StripHandler readAloud;
};

// One picture a button can show, and what it adds to the button's spoken name.
struct StatePicture {
    int picture;
    const char* nameSuffix;      // in the "CommandToolbar" context; null: nothing added
    const char* label = nullptr; // written on the picture, where it alone does not tell the state
};

struct StripCommand {
    int id = 0;
    StripHandler StripHandlers::*handler = nullptr;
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
// One picture for every colour mode of the model: the mode's name is written on it.
inline constexpr auto kColourPictures = [] {
    std::array<StatePicture, kMagnifier.colours.size()> pictures{};
    for (std::size_t mode = 0; mode < pictures.size(); ++mode)
        pictures[mode] = {res::IDB_COLOR_RED, kMagnifier.colours[mode].nameSuffix,
                          kMagnifier.colours[mode].label};
    return pictures;
}();
// The button names the modes by the first model's row, so every model's modes must be the
// first ones of that row.
constexpr bool everyModelsColoursAreOnTheButton() {
    for (const MagnifierModel& m : kMagnifierModels) {
        if (m.colours.size() > kColourPictures.size())
            return false;
        for (std::size_t mode = 0; mode < m.colours.size(); ++mode)
            if (std::string_view(m.colours[mode].label) != kColourPictures[mode].label ||
                std::string_view(m.colours[mode].nameSuffix) != kColourPictures[mode].nameSuffix)
                return false;
    }
    return true;
}
static_assert(everyModelsColoursAreOnTheButton(), "a model's colour mode the button cannot name");
inline constexpr StatePicture kHandPictures[] = {
    {res::IDB_HAND_L, QT_TRANSLATE_NOOP("CommandToolbar", ", left hand")},
    {res::IDB_HAND_R, QT_TRANSLATE_NOOP("CommandToolbar", ", right hand")},
};
inline constexpr StatePicture kHelpPictures[] = {{res::IDB_HELP, nullptr}};
inline constexpr StatePicture kReadAloudPictures[] = {{res::IDB_READ_ALOUD, nullptr}};

inline constexpr auto kStripCommands = std::to_array<StripCommand>({
    {.id = ID_MAGNIFICATION,
     .handler = &StripHandlers::magnification,
     .pictures = kZoomPictures,
     .showsZoom = true,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Magnification"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "Changes the magnification. Keys: M or +; Ctrl+Plus and Ctrl+Minus: one step up or down"),
     .keys = {Qt::Key_M, Qt::Key_Plus, (Qt::KeypadModifier | Qt::Key_Plus).toCombined()},
     .controlsDevice = true},
    {.id = ID_COLOR_IMAGE,
     .handler = &StripHandlers::colorImage,
     .pictures = kColourPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Color image"),
     .description = QT_TRANSLATE_NOOP("CommandToolbar", "Changes the colour mode. Key: C"),
     .keys = {Qt::Key_C},
     .controlsDevice = true},
    {.id = ID_ROTATE_IMAGE,
     .handler = &StripHandlers::rotateImage,
     .pictures = kHandPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Rotate image by 180\u00B0"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar", "Turns the picture by 180 degrees, for the other hand. Key: R"),
     .keys = {Qt::Key_R},
     .controlsDevice = true},
    {.id = ID_HELP_BUTTON,
     .handler = &StripHandlers::help,
     .pictures = kHelpPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Help"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "About Tavelin. Key: F1. Its arrow opens the Help menu with the manual (Shift+F1)"),
     .keys = {Qt::Key_F1},
     .dropDown = true},
    {.id = ID_READ_ALOUD,
     .handler = &StripHandlers::readAloud,
     .pictures = kReadAloudPictures,
     .toolTip = QT_TRANSLATE_NOOP("CommandToolbar", "Read aloud"),
     .description = QT_TRANSLATE_NOOP(
         "CommandToolbar",
         "Reads the text under the magnifier aloud and shows it in large print. Key: T"),
     .keys = {Qt::Key_T},
     .needsDevice = true},
});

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

// Every row names a handler of its own, and every handler is a row's.
constexpr bool handlersAreTheRows() {
    for (std::size_t row = 0; row < kStripCommands.size(); ++row) {
        if (!kStripCommands[row].handler)
            return false;
        for (std::size_t other = 0; other < row; ++other)
            if (kStripCommands[other].handler == kStripCommands[row].handler)
                return false;
    }
    return true;
}
static_assert(handlersAreTheRows(), "a strip button needs a handler of its own");
static_assert(sizeof(StripHandlers) == kStripCommands.size() * sizeof(StripHandler),
              "a handler without its button");

// Image slots whose pictures show the device's state.
inline constexpr int kRatioSlot = toolbarPosition(ID_MAGNIFICATION);
inline constexpr int kColorSlot = toolbarPosition(ID_COLOR_IMAGE);
inline constexpr int kHandSlot = toolbarPosition(ID_ROTATE_IMAGE);

} // namespace device
