#include "platform/speech/SpeechOutput.h"

#include "platform/speech/SpeechConnection.h"

#include <QChar>
#include <QThread>

namespace platform::speech {

SpeechOutput::SpeechOutput(QObject* parent) : SpeechOutput(QString(), parent) {}

SpeechOutput::SpeechOutput(const QString& socketPath, QObject* parent)
    : QObject(parent), m_thread(new QThread(this)), m_connection(new SpeechConnection(socketPath)) {
    m_thread->setObjectName(QStringLiteral("speech"));
    m_connection->moveToThread(m_thread);
    connect(m_connection, &SpeechConnection::EventsReady, this, &SpeechOutput::Deliver,
            Qt::QueuedConnection);
    m_thread->start();
}

SpeechOutput::~SpeechOutput() {
    m_thread->quit();
    m_thread->wait(); // at most the service's answer to the request under way
    delete m_connection;
}

void SpeechOutput::Speak(const QStringList& sentences, const QString& language) {
    m_speaking = true;
    m_connection->Post({++m_generation, false, sentences, language});
}

void SpeechOutput::Stop() {
    m_speaking = false;
    m_connection->Post({++m_generation, true, {}, {}});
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
    for (const auto& event : m_connection->TakeEvents()) {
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
