#include "app/ReadAloud.h"

#include "app/Announcer.h"
#include "app/FreezeAndSnapshot.h"
#include "app/PictureNotice.h"
#include "app/ReadingView.h"
#include "platform/base/LeftBehind.h"

#include <QLoggingCategory>
#include <QWidget>

// Each sentence as it is heard (QT_LOGGING_RULES="tavelin.reading.debug=true"), for the bench.
Q_LOGGING_CATEGORY(lcReadAloud, "tavelin.reading", QtInfoMsg)

namespace {
constexpr int kAnswerMs = 4000;
// How long the close waits for a recognition under way before leaving it behind.
constexpr std::chrono::milliseconds kEndWait{300};
} // namespace

ReadAloud::ReadAloud(QWidget& window, FreezeAndSnapshot& freeze)
    : m_freeze(freeze), m_reader(std::make_unique<reading::PageReader>()) {
    m_view = new ReadingView(&window);
    m_view->setObjectName(QStringLiteral("readingView"));
    m_working = new PictureNotice(PictureNotice::Place::Centre,
                                  PictureNotice::Importance::Condition, &window);
    m_working->setObjectName(QStringLiteral("readAloudWorking"));
    m_answer =
        new PictureNotice(PictureNotice::Place::Centre, PictureNotice::Importance::Answer, &window);
    m_answer->setObjectName(QStringLiteral("readingAnswer"));
    connect(m_reader.get(), &reading::PageReader::Finished, this, &ReadAloud::Recognised);
    connect(&m_speech, &platform::speech::SpeechOutput::SentenceStarted, this, [this](int index) {
        qCDebug(lcReadAloud) << "sentence" << index << "started";
        m_view->Highlight(index);
    });
    connect(&m_speech, &platform::speech::SpeechOutput::Finished, this, [this] {
        m_state = State::Idle;
        m_view->Highlight(-1);
    });
    connect(&m_speech, &platform::speech::SpeechOutput::Unavailable, this,
            [this](const QString& why) { // says itself that speech is not available
                m_state = State::Idle;
                Answer(why);
            });
    connect(m_view, &ReadingView::Closed, this, [this] {
        Stop();
        GoLive();
    });
}

ReadAloud::~ReadAloud() {
    m_reader->Cancel();
    m_reader->disconnect(this);
    platform::base::LeftBehind::EndWithin(std::shared_ptr<reading::PageReader>(std::move(m_reader)),
                                          kEndWait);
}

void ReadAloud::Toggle() {
    if (m_state != State::Idle) {
        const bool recognising = m_state == State::Recognising;
        Stop();
        if (recognising && m_froze) // no text came: back to the live picture it held
            m_freeze.ReleaseFreeze();
        Announcer::Say(tr("Reading stopped"));
        return;
    }
    if (m_view->Open() && !m_sentences.isEmpty()) { // the text is there: from its start again
        Speak();
        return;
    }
    m_froze = !m_freeze.Frozen();
    if (m_froze && !m_freeze.Freeze(false)) {
        Answer(tr("There is no live picture to read."));
        return;
    }
    m_state = State::Recognising;
    const QString working = tr("Reading...");
    m_working->Show(working);
    Announcer::Say(working);
    m_reader->Read(m_freeze.HeldPicture());
}

bool ReadAloud::Close() {
    if (!Active())
        return false;
    Stop();
    if (m_view->Open()) {
        m_view->Close(); // goes live through Closed
        return true;
    }
    if (m_froze)
        GoLive();
    return true;
}

void ReadAloud::GoLive() {
    if (!m_freeze.Frozen())
        return;
    m_freeze.ReleaseFreeze();
    Announcer::Say(FreezeAndSnapshot::tr("Live picture"));
}

bool ReadAloud::Active() const {
    return m_state != State::Idle || m_view->Open();
}

void ReadAloud::PlaceIn(const QRect& pictureArea) {
    m_view->PlaceIn(pictureArea);
    m_working->PlaceIn(pictureArea);
    m_answer->PlaceIn(pictureArea);
}

void ReadAloud::Stop() {
    m_reader->Cancel();
    m_speech.Stop();
    m_working->Withdraw();
    m_view->Highlight(-1);
    m_state = State::Idle;
}

void ReadAloud::Answer(const QString& text) {
    // Over the text in the text's own layer: a notice of the window would bring the window's
    // others (the frozen mark) up over the words with it.
    if (m_view->Open()) {
        m_view->Tell(text, text, kAnswerMs);
        return;
    }
    m_answer->Show(text, kAnswerMs);
    Announcer::Say(text);
}

void ReadAloud::Recognised(const reading::RecognisedText& result) {
    if (m_state != State::Recognising)
        return;
    m_working->Withdraw();
    m_state = State::Idle;
    if (!result.error.isEmpty() || result.text.trimmed().isEmpty()) {
        if (m_froze) // nothing to read here: the user moves the magnifier on
            m_freeze.ReleaseFreeze();
        Answer(result.error.isEmpty() ? tr("No text found.") : result.error);
        return;
    }
    QList<std::pair<int, int>> ranges;
    m_sentences.clear();
    for (const reading::Sentence& sentence : result.sentences) {
        ranges.append({sentence.start, sentence.length});
        m_sentences << result.text.mid(sentence.start, sentence.length);
    }
    m_language = result.language;
    m_view->Show(result.text, ranges);
    Speak();
}

void ReadAloud::Speak() {
    m_state = State::Speaking;
    m_speech.Speak(m_sentences, m_language);
}
