#include "device/UserManual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcManual, "tavelin.manual", QtInfoMsg)

namespace device {

namespace {

// The opener answers at once when it finds no program ("no method available", status 3);
// an end later than this is the viewer's own, after the user saw the manual.
constexpr qint64 kAnswerMs = 15000;
// Of what the opener writes to its error output, only the end is kept.
constexpr qsizetype kKeptError = 2048;

// xdg-open, watched for its exit status. While it waits for the viewer it started, it is
// ended with the viewer's window (the viewer itself stays).
class OpenerRun : public QObject {
public:
    OpenerRun(const QString& opener, const QString& url, QObject* context,
              std::function<void(QString)> failed)
        : QObject(context), m_failed(std::move(failed)) {
        m_process.setProgram(opener);
        m_process.setArguments({url});
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.setStandardInputFile(QProcess::nullDevice());
        connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
            m_error += m_process.readAllStandardError();
            if (m_error.size() > kKeptError)
                m_error = m_error.right(kKeptError);
        });
        connect(&m_process, &QProcess::finished, this,
                [this](int code, QProcess::ExitStatus status) {
                    m_error += m_process.readAllStandardError();
                    const bool answered = m_started.elapsed() < kAnswerMs;
                    if (answered && (status != QProcess::NormalExit || code != 0))
                        Fail(QStringLiteral("%1 (status %2)")
                                 .arg(QString::fromLocal8Bit(m_error).trimmed())
                                 .arg(code));
                    else
                        deleteLater();
                });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Fail(m_process.errorString());
        });
        m_started.start();
        m_process.start();
    }

    ~OpenerRun() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

private:
    void Fail(const QString& detail) {
        qCInfo(lcManual) << "the manual did not open:" << detail;
        // Told from the event loop, not from inside the process's signal.
        QMetaObject::invokeMethod(
            parent(), [failed = m_failed, detail] { failed(detail); }, Qt::QueuedConnection);
        deleteLater();
    }

    QProcess m_process;
    QElapsedTimer m_started;
    QByteArray m_error;
    std::function<void(QString)> m_failed;
};

} // namespace

QString ManualPath() {
    // The executable's own path comes from the kernel, whatever its length.
    return ManualPathBeside(QCoreApplication::applicationFilePath());
}

QString ManualPathBeside(const QString& executablePath) {
    // A symbolic link (an installed bin/ link) leads to the real directory.
    const QFileInfo executable(executablePath);
    const QString real = executable.canonicalFilePath();
    const QString directory = QFileInfo(real.isEmpty() ? executable.filePath() : real).path();
    return QDir(directory).filePath(QString::fromUtf8(kManualFileName));
}

void OpenManual(const QString& path, QObject* context, std::function<void(QString)> failed) {
    const QUrl url = QUrl::fromLocalFile(path);
    // Qt's own opening starts xdg-open and reports success before it has found a program;
    // run it here to hear its answer.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        new OpenerRun(opener, QString::fromUtf8(url.toEncoded()), context, std::move(failed));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMetaObject::invokeMethod(
            context, [failed = std::move(failed)] { failed(QStringLiteral("no opener")); },
            Qt::QueuedConnection);
    }
}

} // namespace device
