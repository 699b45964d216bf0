#pragma once
// The one connection to the speech service, on a thread of its own: opening it may start the
// service and wait for it, and every request waits for the service's answer.
//
// What crosses threads goes through this object's lock, not inside Qt's queued calls: the
// newest request in, the library's notifications in, and the outcomes out. Whether it waits
// for the service, and since when, is readable from any thread, so that its owner can give
// up on a service that does not answer without ever waiting for this thread.

#include <libspeechd.h>

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
        bool end = false; // closes the connection and ends the thread
        QStringList sentences;
        QString language;
        std::optional<int> rate; // -100 to 100; none: the user's own of the service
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
    // From any thread: how long the call to the service under way has waited for its answer
    // (zero when none is), and whether that call is the connection's opening.
    std::chrono::milliseconds Waiting(bool* opening = nullptr) const;

signals:
    void EventsReady(); // TakeEvents has something

private:
    Q_INVOKABLE void TakeRequest();
    Q_INVOKABLE void TakeNotifications();
    // Called by the library on its own thread.
    static void OnNotification(std::size_t messageId, std::size_t clientId, int type);
    void Speak(const Request& request);
    void Handle(std::size_t messageId, int type);
    void Report(Outcome outcome, int generation, int index = -1);
    bool Open();
    void Close();
    int AskClientId(); // -1 without an answer
    void CancelPending();
    bool SayAll(const QStringList& sentences);
    // Runs one call of the library that waits for the service, marked as waiting meanwhile.
    template <typename Call> auto Waited(bool opening, Call call);
    void SetVoice(const Request& request);
    void Probe();
    void End();

    const QString m_socketPath;
    std::mutex m_lock; // guards the three below
    std::optional<Request> m_request;
    std::vector<std::pair<std::size_t, int>> m_notifications; // message id, event type
    std::vector<Event> m_events;
    std::atomic<std::int64_t> m_waitingSince{0}; // steady clock, ms; 0: not waiting
    std::atomic<bool> m_waitingToOpen{false};

    // The connection's own thread only.
    SPDConnection* m_spd = nullptr;
    int m_clientId = -1;
    int m_generation = 0;
    std::unordered_map<std::size_t, int> m_sentenceOf; // message id -> index in the request
    std::size_t m_lastMessage = 0;
    QTimer* m_probe = nullptr; // while sentences are queued: the service still answers
};

} // namespace platform::speech
