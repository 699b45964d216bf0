#include "platform/speech/SpeechOutput.h"

#include "platform/base/LeftBehind.h"
#include "platform/speech/SpeechConnection.h"

#include <QChar>
#include <QThread>

namespace platform::speech {

namespace {
// How long the end waits for the service to take its leave before leaving it behind.
constexpr std::chrono::milliseconds kEndWait{300};
constexpr int kWatchMs = 200;
} // namespace

// The connection and its thread, owned together by whoever ends them: the output, or the
// thread that ends them after the output gave up on them.
struct SpeechOutput::Worker {
    explicit Worker(const QString& socketPath) : connection(new SpeechConnection(socketPath)) {
        thread.setObjectName(QStringLiteral("speech"));
        connection->moveToThread(&thread);
        thread.start();
    }
    ~Worker() {
        SpeechConnection::Request end;
        end.end = true;
        connection->Post(end);
        thread.wait(); // on the ending thread, never the user interface's
        delete connection;
    }
    QThread thread;
    SpeechConnection* connection;
};

SpeechOutput::SpeechOutput(QObject* parent) : SpeechOutput(QString(), parent) {}

SpeechOutput::SpeechOutput(const QString& socketPath, QObject* parent)
    : SpeechOutput(socketPath, Deadlines{}, parent) {}

SpeechOutput::SpeechOutput(const QString& socketPath, Deadlines deadlines, QObject* parent)
    : QObject(parent), m_socketPath(socketPath), m_deadlines(deadlines) {
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &SpeechOutput::Watch);
}

SpeechOutput::~SpeechOutput() {
    if (m_worker)
        GiveUp(kEndWait);
}

void SpeechOutput::Speak(const QStringList& sentences, const QString& language) {
    m_speaking = true;
    Post(false, sentences, language);
}

void SpeechOutput::Stop() {
    m_speaking = false;
    if (m_worker) // nothing to silence without one
        Post(true, {}, {});
}

void SpeechOutput::Post(bool stop, const QStringList& sentences, const QString& language) {
    if (!m_worker) {
        m_worker = std::make_shared<Worker>(m_socketPath);
        connect(m_worker->connection, &SpeechConnection::EventsReady, this, &SpeechOutput::Deliver,
                Qt::QueuedConnection);
    }
    SpeechConnection::Request request;
    request.generation = ++m_generation;
    request.stop = stop;
    request.sentences = sentences;
    request.language = language;
    request.rate = m_rate;
    m_worker->connection->Post(std::move(request));
    m_watch.start();
}

void SpeechOutput::Watch() {
    if (!m_worker) {
        m_watch.stop();
        return;
    }
    bool opening = false;
    const std::chrono::milliseconds waiting = m_worker->connection->Waiting(&opening);
    if (waiting > (opening ? m_deadlines.open : m_deadlines.command)) {
        qCWarning(lcSpeech) << "the speech service does not answer; given up after"
                            << waiting.count() << "ms";
        GiveUp(std::chrono::milliseconds(0));
        if (m_speaking) {
            m_speaking = false;
            emit Unavailable(tr("Speech is not available: the speech service does not answer."));
        }
        return;
    }
    if (!m_speaking && waiting.count() == 0)
        m_watch.stop();
}

void SpeechOutput::GiveUp(std::chrono::milliseconds wait) {
    m_watch.stop();
    disconnect(m_worker->connection, nullptr, this, nullptr);
    base::LeftBehind::EndWithin(std::exchange(m_worker, nullptr), wait);
}

bool SpeechOutput::Speaking() const {
    return m_speaking;
}

QString SpeechOutput::SpokenForm(const QString& sentence) {
    // Line breaks and control characters would let a page's text end the protocol's data
    // block or reach the synthesiser as commands; as spaces they are only pauses.
    QString text = sentence;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text.simplified();
}

void SpeechOutput::Deliver() {
    using Outcome = SpeechConnection::Outcome;
    if (!m_worker)
        return;
    for (const auto& event : m_worker->connection->TakeEvents()) {
        if (event.generation != m_generation)
            continue; // about a reading since replaced or stopped
        switch (event.outcome) {
        case Outcome::Started:
            emit SentenceStarted(event.index);
            break;
        case Outcome::Finished:
            m_speaking = false;
            emit Finished();
            break;
        case Outcome::Interrupted:
            m_speaking = false;
            break;
        case Outcome::Failed:
        case Outcome::Lost:
            m_speaking = false;
            emit Unavailable(
                event.outcome == Outcome::Lost
                    ? tr("Speech stopped: the speech service no longer answers.")
                    : tr("Speech is not available: the speech service cannot be reached."));
            break;
        }
    }
}

} // namespace platform::speech
