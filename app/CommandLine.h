#pragma once
// The viewer's command line: its options, the rules between them, and the texts of --help
// and --version. It needs no window, so these answer over SSH and on a text console.

#include "platform/Platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
public:
    enum class Action {
        RunViewer,   // the window with the live picture
        ShowHelp,    // helpText() on standard output
        ShowVersion, // versionText() on standard output
        ListDevices, // the capture devices, for support
        ListModels,  // the models the viewer knows, as one line of JSON
        Refuse,      // error() says what is wrong with the command line
    };

    explicit CommandLine(const QStringList& arguments);
    // The arguments of main(), before any application object exists.
    static QStringList arguments(int argc, char** argv);

    Action action() const { return m_action; }
    const platform::Options& options() const { return m_options; }
    // Needs an application object (for the program's own name).
    QString helpText() const { return m_parser.helpText(); }
    static QString versionText();
    QString error() const { return m_error; }

private:
    void refuse(const QString& error);

    QCommandLineParser m_parser;
    Action m_action = Action::RunViewer;
    platform::Options m_options;
    QString m_error;
};
