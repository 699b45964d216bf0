#include "app/CommandLine.h"

#include "app/Strings.h"
#include "res/MagnifierModel.h"

namespace {

QString optionName(const QString& name) {
    return QStringLiteral("--") + name;
}

// What Qt itself takes from the command line (QGuiApplication, QApplication, the X11
// platform), with one dash or two: the window consumes these, they are not ours to refuse.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"qmljsdebugger", false},
};

// The arguments without Qt's own options and their values.
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString bare = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                             : argument.startsWith(QLatin1Char('-'))  ? argument.mid(1)
                                                                      : QString();
        const QString name = bare.section(QLatin1Char('='), 0, 0);
        const QtOption* qt = nullptr;
        for (const QtOption& option : kQtOptions)
            if (i > 0 && !name.isEmpty() && name == QLatin1String(option.name))
                qt = &option;
        if (!qt) {
            ours << argument;
            continue;
        }
        if (qt->takesValue && !bare.contains(QLatin1Char('=')))
            ++i; // its value
    }
    return ours;
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments) {
    m_parser.setApplicationDescription(tr("Viewer for the USB video magnifier."));
    const QCommandLineOption help = m_parser.addHelpOption();
    const QCommandLineOption version = m_parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      tr("Use simulated devices instead of real ones."));
    const QCommandLineOption simUnplugged(QStringLiteral("sim-unplugged"),
                                          tr("With --simulate: start with no magnifier attached."));
    const QCommandLineOption simControl(
        QStringLiteral("sim-control"),
        tr("With --simulate: UNIX socket of the simulator's control channel."), tr("PATH"));
    const QCommandLineOption simModel(
        QStringLiteral("sim-model"),
        tr("With --simulate: the simulated magnifier is the model of this number (0: the first)."),
        tr("NUMBER"), QStringLiteral("0"));
    const QCommandLineOption listDevices(
        QStringLiteral("list-devices"),
        tr("Print every capture device, with the magnifier's settings and formats, and end."));
    const QCommandLineOption listModels(
        QStringLiteral("list-models"),
        tr("Print the magnifier models the viewer knows, as one line of JSON, and end."));
    m_parser.addOptions({simulate, simUnplugged, simControl, simModel, listDevices, listModels});

    if (!m_parser.parse(withoutQtOptions(arguments))) {
        refuse(m_parser.errorText());
        return;
    }
    // --help and --version win over everything else, as users expect of them.
    if (m_parser.isSet(help) || m_parser.isSet(QStringLiteral("help-all"))) {
        m_action = Action::ShowHelp;
        return;
    }
    if (m_parser.isSet(version)) {
        m_action = Action::ShowVersion;
        return;
    }
    if (!m_parser.positionalArguments().isEmpty()) {
        refuse(tr("Unexpected argument '%1'.").arg(m_parser.positionalArguments().constFirst()));
        return;
    }
    m_options.simulate = m_parser.isSet(simulate);
    m_options.simUnplugged = m_parser.isSet(simUnplugged);
    m_options.simControlPath = m_parser.value(simControl);
    // An option that only works with another one is refused rather than silently ignored.
    for (const QCommandLineOption* needsSimulate : {&simUnplugged, &simControl, &simModel}) {
        if (m_parser.isSet(*needsSimulate) && !m_options.simulate) {
            refuse(tr("%1 needs %2.")
                       .arg(optionName(needsSimulate->names().constFirst()),
                            optionName(simulate.names().constFirst())));
            return;
        }
    }
    bool number = false;
    m_options.simModel = m_parser.value(simModel).toInt(&number);
    const int models = static_cast<int>(model::kMagnifierModels.size());
    if (!number || m_options.simModel < 0 || m_options.simModel >= models) {
        refuse(tr("%1 takes a model's number from 0 to %2.")
                   .arg(optionName(simModel.names().constFirst()))
                   .arg(models - 1));
        return;
    }
    // Each list is printed alone, by a viewer that opens no control channel.
    const QCommandLineOption* list = nullptr;
    for (const QCommandLineOption* option : {&listDevices, &listModels}) {
        if (!m_parser.isSet(*option))
            continue;
        const QCommandLineOption* other = list                         ? list
                                          : m_parser.isSet(simControl) ? &simControl
                                                                       : nullptr;
        if (other) {
            refuse(tr("%1 cannot be used with %2.")
                       .arg(optionName(other->names().constFirst()),
                            optionName(option->names().constFirst())));
            return;
        }
        list = option;
    }
    if (list)
        m_action = list == &listDevices ? Action::ListDevices : Action::ListModels;
}

QStringList CommandLine::arguments(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

QString CommandLine::versionText() {
    return QStringLiteral("tavelin %1").arg(QString::fromUtf8(app::text::kProductVersion));
}

void CommandLine::refuse(const QString& error) {
    m_action = Action::Refuse;
    m_error = error;
}
