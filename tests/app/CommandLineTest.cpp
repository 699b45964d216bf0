// The command line: what each one asks for, and that an option needing another is refused
// with a message rather than ignored.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

struct Case {
    const char* name;
    QStringList arguments; // after the program name
    Action action;
    bool simulate = false;
    bool simUnplugged = false;
    const char* simControl = "";
    const char* error = ""; // a part of the message of a refused line
};

TEST(CommandLine, EachLineAsksForWhatItSays) {
    const Case cases[] = {
        {"nothing", {}, Action::RunViewer},
        {"simulate", {"--simulate"}, Action::RunViewer, true},
        {"unplugged", {"--simulate", "--sim-unplugged"}, Action::RunViewer, true, true},
        {"control",
         {"--simulate", "--sim-control", "/run/s"},
         Action::RunViewer,
         true,
         false,
         "/run/s"},
        {"control with =",
         {"--sim-control=/run/s", "--simulate"},
         Action::RunViewer,
         true,
         false,
         "/run/s"},
        {"help", {"--help"}, Action::ShowHelp},
        {"short help", {"-h"}, Action::ShowHelp},
        {"help wins over a refused line", {"--sim-control", "x", "--help"}, Action::ShowHelp},
        {"version", {"--version"}, Action::ShowVersion},
        {"short version", {"-v"}, Action::ShowVersion},
        {"devices", {"--list-devices"}, Action::ListDevices},
        {"simulated devices", {"--list-devices", "--simulate"}, Action::ListDevices, true},
        {"simulated, unplugged",
         {"--simulate", "--sim-unplugged", "--list-devices"},
         Action::ListDevices,
         true,
         true},
        {"control without simulate",
         {"--sim-control", "/run/s"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-control needs --simulate"},
        {"unplugged without simulate",
         {"--sim-unplugged"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-unplugged needs --simulate"},
        {"control with the list",
         {"--list-devices", "--simulate", "--sim-control", "/run/s"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-control cannot be used with --list-devices"},
        {"model", {"--simulate", "--sim-model", "0"}, Action::RunViewer, true},
        {"model without simulate",
         {"--sim-model", "0"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-model needs --simulate"},
        // Only rows of the table are models; there is one.
        {"model past the table",
         {"--simulate", "--sim-model", "1"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-model takes a model's number from 0 to 0"},
        {"negative model",
         {"--simulate", "--sim-model=-1"},
         Action::Refuse,
         false,
         false,
         "",
         "0 to 0"},
        {"model not a number",
         {"--simulate", "--sim-model", "first"},
         Action::Refuse,
         false,
         false,
         "",
         "0 to 0"},
        {"models", {"--list-models"}, Action::ListModels},
        {"simulated models", {"--simulate", "--list-models"}, Action::ListModels, true},
        {"both lists",
         {"--list-models", "--list-devices"},
         Action::Refuse,
         false,
         false,
         "",
         "--list-devices cannot be used with --list-models"},
        {"control with the models",
         {"--simulate", "--sim-control", "/run/s", "--list-models"},
         Action::Refuse,
         false,
         false,
         "",
         "--sim-control cannot be used with --list-models"},
        {"unknown option", {"--zoom"}, Action::Refuse, false, false, "", "zoom"},
        {"control without its path",
         {"--simulate", "--sim-control"},
         Action::Refuse,
         false,
         false,
         "",
         "sim-control"},
        {"stray argument", {"file.pdf"}, Action::Refuse, false, false, "", "file.pdf"},
        // Qt's own options are the window's, with or without their values.
        {"Qt's options",
         {"-platform", "xcb", "--simulate", "-style=fusion", "-reverse"},
         Action::RunViewer,
         true},
        {"Qt's options with the list", {"--display", ":1", "--list-devices"}, Action::ListDevices},
        {"a value that looks like ours", {"-title", "--simulate"}, Action::RunViewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line(QStringList{QStringLiteral("tavelin")} + c.arguments);
        EXPECT_EQ(line.action(), c.action);
        if (c.action == Action::Refuse) {
            EXPECT_TRUE(line.error().contains(QString::fromUtf8(c.error)))
                << qPrintable(line.error());
            continue;
        }
        EXPECT_TRUE(line.error().isEmpty());
        EXPECT_EQ(line.options().simulate, c.simulate);
        EXPECT_EQ(line.options().simUnplugged, c.simUnplugged);
        EXPECT_EQ(line.options().simControlPath, QString::fromUtf8(c.simControl));
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheVersionIsTheRelease) {
    const QString help =
        CommandLine({QStringLiteral("tavelin"), QStringLiteral("--help")}).helpText();
    for (const char* option :
         {"--help", "--version", "--simulate", "--sim-unplugged", "--sim-control <PATH>",
          "--sim-model <NUMBER>", "--list-devices", "--list-models"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // The About box says "v2.0.0": the same release.
    EXPECT_EQ(CommandLine::versionText(), QStringLiteral("tavelin 2.0.0"));
}

} // namespace
