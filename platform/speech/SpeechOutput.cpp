#include "platform/speech/SpeechOutput.h"

#include "platform/speech/SpeechConnection.h"

#include <QChar>
#include <QMetaObject>
#include <QThread>

namespace platform::speech {

SpeechOutput::SpeechOutput(QObject* parent) : SpeechOutput(QString(), parent) {}

SpeechOutput::SpeechOutput(const QString& socketPath, QObject* parent)
    : QObject(parent), m_thread(new QThread(this)),
      m_connection(new SpeechConnection(socketPath, m_generation)) {
    m_thread->setObjectName(QStringLiteral("speech"));
    m_connection->moveToThread(m_thread);
    connect(m_connection, &SpeechConnection::Started, this, &SpeechOutput::OnStarted);
    connect(m_connection, &SpeechConnection::Finished, this, &SpeechOutput::OnFinished);
    connect(m_connection, &SpeechConnection::Interrupted, this, &SpeechOutput::OnInterrupted);
    connect(m_connection, &SpeechConnection::Failed, this, &SpeechOutput::OnFailed);
    m_thread->start();
}

SpeechOutput::~SpeechOutput() {
    ++m_generation; // nothing queued for the connection is sent any more
    m_thread->quit();
    m_thread->wait(); // at most the service's answer to the request under way
    delete m_connection;
}

void SpeechOutput::Speak(const QStringList& sentences, const QString& language) {
    const int generation = ++m_generation;
    m_speaking = true;
    SpeechConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection,
        [connection, generation, sentences, language] {
            connection->Speak(generation, sentences, language);
        },
        Qt::QueuedConnection);
}

void SpeechOutput::Stop() {
    const int generation = ++m_generation;
    m_speaking = false;
    SpeechConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection, generation] { connection->Stop(generation); },
        Qt::QueuedConnection);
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

void SpeechOutput::OnStarted(int generation, int index) {
    if (generation == m_generation.load())
        emit SentenceStarted(index);
}

void SpeechOutput::OnFinished(int generation) {
    if (generation != m_generation.load())
        return;
    m_speaking = false;
    emit Finished();
}

void SpeechOutput::OnInterrupted(int generation) {
    if (generation == m_generation.load())
        m_speaking = false;
}

void SpeechOutput::OnFailed(int generation, bool lost) {
    if (generation != m_generation.load())
        return;
    m_speaking = false;
    emit Unavailable(lost ? tr("Speech stopped: the speech service no longer answers.")
                          : tr("Speech is not available: the speech service cannot be reached."));
}

} // namespace platform::speech
