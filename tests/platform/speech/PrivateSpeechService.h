#pragma once
// A speech service of the test's own: its own socket, settings and log, its sound going to
// libao's null driver, so that no sound card is needed. Its log is read back for what reached it.
// Not for a ThreadSanitizer run: after a QProcess start the sanitizer loses the starting thread's
// locks, and even a ten-line lock-guarded hand-off then shows as a race.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace speechtest {

struct Received {
    QString text;
    QString language; // the client's language when the text was sent
};

class PrivateSpeechService {
public:
    PrivateSpeechService();
    ~PrivateSpeechService(); // the service and its synthesiser end

    // Empty when it runs and answers on SocketPath(); otherwise why not.
    QString Start();
    void Kill();
    // SIGSTOP and SIGCONT: a service that hangs, as one with no sound output does.
    void Pause();
    void Resume();
    QString SocketPath() const;
    // Every text the service received from clients, in order.
    std::vector<Received> Texts() const;
    // Messages the service handed to the synthesiser to speak.
    int SpokenCount() const;
    // The commands clients sent outside text blocks.
    QStringList Commands() const;

private:
    QString LogText() const;
    // (client, line) of every line a client sent, in order.
    QList<std::pair<QString, QString>> ClientLines() const;

    QTemporaryDir m_root;
    QProcess m_process;
};

} // namespace speechtest
