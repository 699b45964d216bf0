#pragma once
// The one connection to the speech service, on a thread of its own: opening it may start the
// service and wait for it, and every request waits for the service's answer.

#include <libspeechd.h>

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <unordered_map>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

namespace platform::speech {

class SpeechConnection : public QObject {
    Q_OBJECT
public:
    // socketPath empty: the desktop's own service, started on demand as the desktop does.
    // latest: the newest request's number, so that one overtaken in the queue is not sent.
    SpeechConnection(const QString& socketPath, const std::atomic<int>& latest);
    ~SpeechConnection() override; // cancels what it still speaks and closes

    void Speak(int generation, const QStringList& sentences, const QString& language);
    void Stop(int generation);

signals:
    void Started(int generation, int index);
    void Finished(int generation);
    void Interrupted(int generation); // cancelled by someone else, e.g. another client
    void Failed(int generation, bool lost);

private:
    // Called by the library on its own thread.
    static void OnEvent(std::size_t messageId, std::size_t clientId, int type);
    void Handle(std::size_t messageId, int type);
    bool Open();
    void Close();
    void CancelPending();
    bool SayAll(const QStringList& sentences);

    const QString m_socketPath;
    const std::atomic<int>& m_latest;
    SPDConnection* m_spd = nullptr;
    int m_clientId = -1;
    int m_generation = 0;
    std::unordered_map<std::size_t, int> m_sentenceOf; // message id -> index in the request
    std::size_t m_lastMessage = 0;
};

} // namespace platform::speech
