#include "PrivateSpeechService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace speechtest {

namespace {

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

PrivateSpeechService::PrivateSpeechService() {
    // Kept for a look at the service's log after a failure.
    if (qEnvironmentVariableIsSet("TAVELIN_KEEP_TEMP"))
        m_root.setAutoRemove(false);
}

PrivateSpeechService::~PrivateSpeechService() {
    Kill();
}

QString PrivateSpeechService::SocketPath() const {
    return m_root.filePath(QStringLiteral("run/sd.sock"));
}

QString PrivateSpeechService::Start() {
    if (!m_root.isValid())
        return QStringLiteral("no temporary folder");
    const QDir root(m_root.path());
    for (const char* folder : {"home", "config/speech-dispatcher", "run", "log"})
        root.mkpath(QLatin1String(folder));
    const QByteArray config = "LogLevel 5\n"
                              "LogDir \"" +
                              root.filePath(QStringLiteral("log")).toUtf8() +
                              "\"\n"
                              "AudioOutputMethod \"libao\"\n"
                              "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                              "DefaultModule espeak-ng\n"
                              "DefaultLanguage \"en\"\n";
    if (!writeFile(root.filePath(QStringLiteral("config/speech-dispatcher/speechd.conf")),
                   config) ||
        !writeFile(root.filePath(QStringLiteral("home/.libao")), "default_driver=null\n"))
        return QStringLiteral("cannot write the service's settings");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    // A sanitizer's helper preloaded into the test is not for the service.
    env.remove(QStringLiteral("LD_PRELOAD"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(root.filePath(QStringLiteral("log/stdout")));
    m_process.start(QStringLiteral("speech-dispatcher"),
                    // One left behind by a test that crashed ends itself without clients.
                    {QStringLiteral("--run-single"), QStringLiteral("--timeout"),
                     QStringLiteral("120"), QStringLiteral("--communication-method"),
                     QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), SocketPath()});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("speech-dispatcher does not start: ") + m_process.errorString();
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return QStringLiteral("speech-dispatcher ended at start");
        QLocalSocket probe;
        probe.connectToServer(SocketPath());
        if (probe.waitForConnected(200))
            return {};
        QThread::msleep(50);
    }
    return QStringLiteral("speech-dispatcher does not answer");
}

void PrivateSpeechService::Pause() {
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP);
}

void PrivateSpeechService::Resume() {
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
}

void PrivateSpeechService::Kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    Resume(); // a stopped service hears its SIGTERM only once it runs again
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString PrivateSpeechService::LogText() const {
    QFile file(QDir(m_root.path()).filePath(QStringLiteral("log/speech-dispatcher.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QList<std::pair<QString, QString>> PrivateSpeechService::ClientLines() const {
    // A client's line is logged as "<fd>:DATA:|<line>".
    static const QRegularExpression line(QStringLiteral(R"(\s(\d+):DATA:\|(.*)$)"),
                                         QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> lines;
    auto it = line.globalMatch(LogText());
    while (it.hasNext()) {
        const auto match = it.next();
        QString data = match.captured(2);
        if (data.endsWith(QLatin1Char('\r')))
            data.chop(1);
        lines.append({match.captured(1), data});
    }
    return lines;
}

std::vector<Received> PrivateSpeechService::Texts() const {
    // A text block runs from "SPEAK" to a line ".", and a text line that starts with a dot has
    // one more in front.
    QMap<QString, QString> language;
    QMap<QString, QStringList> open; // client -> lines of the text block being received
    std::vector<Received> texts;
    for (auto [client, data] : ClientLines()) {
        if (open.contains(client)) {
            if (data == QLatin1String(".")) {
                texts.push_back(
                    {open.take(client).join(QLatin1Char('\n')), language.value(client)});
            } else {
                if (data.startsWith(QLatin1String("..")))
                    data.remove(0, 1);
                open[client].append(data);
            }
        } else if (data.compare(QLatin1String("speak"), Qt::CaseInsensitive) == 0) {
            open.insert(client, {});
        } else if (data.startsWith(QLatin1String("SET SELF LANGUAGE "), Qt::CaseInsensitive)) {
            language[client] = data.mid(18).trimmed();
        }
    }
    return texts;
}

QStringList PrivateSpeechService::Commands() const {
    QStringList commands;
    QMap<QString, bool> inText;
    for (const auto& [client, data] : ClientLines()) {
        if (inText.value(client)) {
            if (data == QLatin1String("."))
                inText[client] = false;
            continue;
        }
        commands.append(data);
        if (data.compare(QLatin1String("speak"), Qt::CaseInsensitive) == 0)
            inText[client] = true;
    }
    return commands;
}

int PrivateSpeechService::SpokenCount() const {
    return LogText().count(QStringLiteral("Command sent to output module: |SPEAK\n"));
}

} // namespace speechtest
