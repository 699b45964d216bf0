#pragma once
// The viewer's voice for the page it reads aloud: sentences handed to the desktop's speech
// service, with word of which sentence is being spoken.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace platform::speech {

class SpeechConnection;

// Speaks texts through the desktop's speech service (speech-dispatcher), with the user's own voice,
// rate and module settings: the viewer sets only the language.
//
// Nothing here waits for the service: its calls run on a thread of their own, and one that
// waits longer than its deadline is given up (left to end by itself, with all it uses); the
// next Speak connects afresh.
class SpeechOutput : public QObject {
    Q_OBJECT
public:
    struct Deadlines {
        std::chrono::milliseconds open{8000};    // connecting, the service's own start included
        std::chrono::milliseconds command{4000}; // each request, and the probe during a reading
    };

    explicit SpeechOutput(QObject* parent = nullptr); // connects on first use, never blocks long
    // The service at this socket only, never started on demand (empty: the desktop's own).
    explicit SpeechOutput(const QString& socketPath, QObject* parent = nullptr);
    SpeechOutput(const QString& socketPath, Deadlines deadlines, QObject* parent = nullptr);
    ~SpeechOutput() override; // waits for the service a moment at most
    // Queues the sentences, spoken in order in the language ("en", "de"); replaces what is spoken.
    void Speak(const QStringList& sentences, const QString& language);
    void Stop(); // silence now: the current and the queued sentences are cancelled
    // From the next Speak on: -100 (slowest) to 100; none, the user's own rate of the service.
    void SetRate(std::optional<int> rate) { m_rate = rate; }
    bool Speaking() const;

    // The text as it goes to the service: one line of plain text without control characters.
    static QString SpokenForm(const QString& sentence);

signals:
    void SentenceStarted(int index); // index into the last Speak's list
    void Finished();                 // the last sentence was spoken (not after Stop)
    void
    Unavailable(const QString& why); // the service cannot be reached or fails; translatable text

private:
    struct Worker;
    void Deliver();
    void Post(bool stop, const QStringList& sentences, const QString& language);
    void Watch();
    void GiveUp(std::chrono::milliseconds wait);

    const QString m_socketPath;
    const Deadlines m_deadlines;
    std::shared_ptr<Worker> m_worker; // none until the first Speak, and after giving up
    QTimer m_watch;                   // while the worker may be waiting for the service
    // Bumped by every Speak and Stop; what the service says about an older request is dropped.
    int m_generation = 0;
    bool m_speaking = false;
    std::optional<int> m_rate;
};

} // namespace platform::speech
