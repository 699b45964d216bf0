// Entry point of the viewer.

#include "app/CommandLine.h"
#include "app/ConsoleCommand.h"
#include "app/CpreviewApp.h"
#include "app/Translations.h"

int main(int argc, char** argv) {
    // Decided before any GUI object exists: what needs no window answers without a display.
    if (CommandLine(CommandLine::arguments(argc, argv)).action() !=
        CommandLine::Action::RunViewer) {
        QCoreApplication console(argc, argv);
        const Translations translations(console);
        return RunConsoleCommand(CommandLine(QCoreApplication::arguments()));
    }
    CpreviewApp app(argc, argv);
    const Translations translations(app);
    app.InitInstance();
    return app.ExitStatus();
}
