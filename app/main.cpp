// Entry point of the viewer.

#include "app/CommandLine.h"
#include "app/ConsoleCommand.h"
#include "app/CpreviewApp.h"
#include "app/Translations.h"
#include "platform/base/LeftBehind.h"

#include <cstdio>
#include <cstdlib>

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
    if (platform::base::LeftBehind::Count() > 0) {
        // A thread still inside a speech or recognition call may use what static
        // destructors would free; everything of ours is saved and released already. Only our
        // own streams are flushed: such a thread may hold the lock of the library's socket.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(app.ExitStatus());
    }
    return app.ExitStatus();
}
