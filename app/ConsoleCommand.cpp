#include "app/ConsoleCommand.h"

#include "app/DeviceReport.h"
#include "app/ModelList.h"
#include "platform/Platform.h"
#include "platform/devices/DeviceBus.h"
#include "res/MagnifierModel.h"

#include <cstdio>

namespace {

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

int RunConsoleCommand(const CommandLine& commandLine) {
    switch (commandLine.action()) {
    case CommandLine::Action::ShowHelp:
        print(stdout, commandLine.helpText());
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, CommandLine::versionText() + QLatin1Char('\n'));
        return 0;
    case CommandLine::Action::ListDevices: {
        const platform::Platform layer(commandLine.options());
        if (!layer.ok()) {
            print(stderr, QStringLiteral("tavelin: %1\n").arg(layer.error()));
            return 1;
        }
        print(stdout, DeviceReport(platform::devices::deviceBus()).text());
        return 0;
    }
    case CommandLine::Action::ListModels: {
        QString simulated;
        if (commandLine.options().simulate) {
            const platform::Platform layer(commandLine.options());
            if (!layer.ok()) {
                print(stderr, QStringLiteral("tavelin: %1\n").arg(layer.error()));
                return 1;
            }
            for (const auto& device : platform::devices::deviceBus().devices())
                if (simulated.isEmpty() && model::modelOf(device.identity))
                    simulated = QString::fromStdString(device.identity);
        }
        std::fputs(ModelList::json(simulated).constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    case CommandLine::Action::Refuse:
        print(stderr, QStringLiteral("tavelin: %1\n%2\n")
                          .arg(commandLine.error(),
                               CommandLine::tr("Try 'tavelin --help' for more information.")));
        return 2;
    case CommandLine::Action::RunViewer:
        break;
    }
    return 0;
}
