// The strip's commands reach their handlers: a click on each button and each of its keys runs
// the handler its row names, a disabled button's key says why nothing happens, and an id
// that is no button's runs nothing.

#include "app/CommandBindings.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace device;

struct Strip {
    QWidget window;
    CommandToolbar* toolbar = new CommandToolbar(&window);
    std::vector<int> ran;     // the ids whose handlers ran, in order
    std::vector<int> refused; // the ids whose keys were refused
    CommandBindings bindings{window, *toolbar, handlers()};

    CommandBindings::Handlers handlers() {
        const auto record = [this](int id) { return [this, id] { ran.push_back(id); }; };
        return {.strip = {.magnification = record(ID_MAGNIFICATION),
                          .colorImage = record(ID_COLOR_IMAGE),
                          .rotateImage = record(ID_ROTATE_IMAGE),
                          .help = record(ID_HELP_BUTTON),
                          .readAloud = record(ID_READ_ALOUD)},
                .fullScreen = [] {},
                .freeze = [] {},
                .snapshot = [] {},
                .refused = [this](int id) { refused.push_back(id); },
                .zoomStill = [](int) {},
                .zoomLive = [](int) {},
                .panStill = [](int, int) {}};
    }

    QShortcut* shortcutFor(int key) {
        for (QShortcut* shortcut : window.findChildren<QShortcut*>())
            if (shortcut->keys().contains(QKeySequence(key)))
                return shortcut;
        return nullptr;
    }
};

TEST(CommandBindings, EachButtonAndEachOfItsKeysRunsTheHandlerItsRowNames) {
    Strip strip;
    strip.bindings.CreateShortcuts();
    for (const StripCommand& command : kStripCommands) {
        strip.toolbar->Button(command.id)->setEnabled(true);
        strip.ran.clear();
        strip.toolbar->Button(command.id)->click();
        EXPECT_EQ(strip.ran, std::vector<int>{command.id}) << "click " << command.id;
        for (const int key : command.keys) {
            if (key == 0)
                continue;
            QShortcut* shortcut = strip.shortcutFor(key);
            ASSERT_NE(shortcut, nullptr) << QKeySequence(key).toString().toStdString();
            strip.ran.clear();
            emit shortcut->activated();
            EXPECT_EQ(strip.ran, std::vector<int>{command.id})
                << QKeySequence(key).toString().toStdString();
        }
    }
    EXPECT_TRUE(strip.refused.empty());
}

TEST(CommandBindings, ADisabledButtonsKeyIsRefusedAndAnIdOfNoButtonRunsNothing) {
    Strip strip;
    strip.bindings.CreateShortcuts();
    strip.toolbar->Button(ID_COLOR_IMAGE)->setEnabled(false);
    emit strip.shortcutFor(Qt::Key_C)->activated();
    EXPECT_TRUE(strip.ran.empty());
    EXPECT_EQ(strip.refused, std::vector<int>{ID_COLOR_IMAGE});
    for (const int id : {0, kFirstToolbarId, ID_MAGNIFICATION + 1, ID_READ_ALOUD + 2, -1})
        strip.bindings.OnCommand(id);
    EXPECT_TRUE(strip.ran.empty());
}

} // namespace
