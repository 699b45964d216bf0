#pragma once
// The viewer's voice for the page it reads aloud: sentences handed to the desktop's speech
// service, with word of which sentence is being spoken.

#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

namespace platform::speech {

class SpeechConnection;

// Speaks texts through the desktop's speech service (speech-dispatcher), with the user's own voice,
// rate and module settings: the viewer sets only the language.
class SpeechOutput : public QObject {
    Q_OBJECT
public:
    explicit SpeechOutput(QObject* parent = nullptr); // connects on first use, never blocks long
    // The service at this socket only, never started on demand (empty: the desktop's own).
    explicit SpeechOutput(const QString& socketPath, QObject* parent = nullptr);
    ~SpeechOutput() override;
    // Queues the sentences, spoken in order in the language ("en", "de"); replaces what is spoken.
    void Speak(const QStringList& sentences, const QString& language);
    void Stop(); // silence now: the current and the queued sentences are cancelled
    bool Speaking() const;

    // The text as it goes to the service: one line of plain text without control characters.
    static QString SpokenForm(const QString& sentence);

signals:
    void SentenceStarted(int index); // index into the last Speak's list
    void Finished();                 // the last sentence was spoken (not after Stop)
    void
    Unavailable(const QString& why); // the service cannot be reached or fails; translatable text

private:
    void Deliver();

    QThread* m_thread = nullptr;
    SpeechConnection* m_connection = nullptr; // lives on m_thread
    // Bumped by every Speak and Stop; what the service says about an older request is dropped.
    int m_generation = 0;
    bool m_speaking = false;
};

} // namespace platform::speech
