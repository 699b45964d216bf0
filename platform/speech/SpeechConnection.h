#pragma once
// The one connection to the speech service, on a thread of its own: opening it may start the
// service and wait for it, and every request waits for the service's answer.
//
// What crosses threads goes through this object's lock, not inside Qt's queued calls: the
// newest request in, the library's notifications in, and the outcomes out.

#include <libspeechd.h>

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

namespace platform::speech {

class SpeechConnection : public QObject {
    Q_OBJECT
public:
    struct Request {
        int generation = 0;
        bool stop = false;
        QStringList sentences;
        QString language;
    };
    enum class Outcome { Started, Finished, Interrupted, Failed, Lost };
    struct Event {
        Outcome outcome;
        int generation;
        int index;
    };

    // socketPath empty: the desktop's own service, started on demand as the desktop does.
    explicit SpeechConnection(const QString& socketPath);
    ~SpeechConnection() override; // cancels what it still speaks and closes

    // From any thread: the newest request replaces one not yet taken up.
    void Post(Request request);
    // From any thread: the outcomes since the last call, oldest first.
    std::vector<Event> TakeEvents();

signals:
    void EventsReady(); // TakeEvents has something

private:
    Q_INVOKABLE void TakeRequest();
    Q_INVOKABLE void TakeNotifications();
    // Called by the library on its own thread.
    static void OnNotification(std::size_t messageId, std::size_t clientId, int type);
    void Speak(int generation, const QStringList& sentences, const QString& language);
    void Handle(std::size_t messageId, int type);
    void Report(Outcome outcome, int generation, int index = -1);
    bool Open();
    void Close();
    void CancelPending();
    bool SayAll(const QStringList& sentences);

    const QString m_socketPath;
    std::mutex m_lock; // guards the three below
    std::optional<Request> m_request;
    std::vector<std::pair<std::size_t, int>> m_notifications; // message id, event type
    std::vector<Event> m_events;

    // The connection's own thread only.
    SPDConnection* m_spd = nullptr;
    int m_clientId = -1;
    int m_generation = 0;
    std::unordered_map<std::size_t, int> m_sentenceOf; // message id -> index in the request
    std::size_t m_lastMessage = 0;
};

} // namespace platform::speech
