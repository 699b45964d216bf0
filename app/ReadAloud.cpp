#include "app/ReadAloud.h"

#include "app/Announcer.h"
#include "app/FreezeAndSnapshot.h"
#include "app/PictureNotice.h"
#include "app/ReadingView.h"
#include "platform/base/LeftBehind.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

// Each sentence as it is heard (QT_LOGGING_RULES="tavelin.reading.debug=true"), for the bench.
Q_LOGGING_CATEGORY(lcReadAloud, "tavelin.reading", QtInfoMsg)

namespace {
constexpr int kAnswerMs = 4000;
constexpr int kControlMs = 1500; // the answer to a reading's key: brief, the reading goes on
// Long enough for a screen reader's answer to reach the speech service before the reading's
// next sentence, which then waits behind it.
constexpr int kYieldMs = 1000;
// How long the close waits for a recognition under way before leaving it behind.
constexpr std::chrono::milliseconds kEndWait{300};
} // namespace

ReadAloud::ReadAloud(QWidget& window, FreezeAndSnapshot& freeze)
    : m_freeze(freeze), m_reader(std::make_unique<reading::PageReader>()), m_window(window) {
    m_resume.setSingleShot(true);
    m_resume.setInterval(kYieldMs);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        if (!std::exchange(m_yielded, false) || !m_view->Open())
            return;
        SpeakFrom(m_current);
    });
    qApp->installEventFilter(this);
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
        m_current = m_from + index;
        qCDebug(lcReadAloud) << "sentence" << m_current << "started";
        m_view->Highlight(m_current);
    });
    connect(&m_speech, &platform::speech::SpeechOutput::Finished, this, [this] {
        m_state = State::Idle;
        m_current = 0; // read to its end: T reads it again from the top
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
    connect(m_view, &ReadingView::Steered, this,
            [this](ReadingView::Step step) { Steer(static_cast<int>(step)); });
    connect(m_view, &ReadingView::RateChanged, this, &ReadAloud::RateChanged);
    connect(m_view, &ReadingView::Told, this, &ReadAloud::Yield);
}

ReadAloud::~ReadAloud() {
    qApp->removeEventFilter(this);
    m_reader->Cancel();
    m_reader->disconnect(this);
    platform::base::LeftBehind::EndWithin(std::shared_ptr<reading::PageReader>(std::move(m_reader)),
                                          kEndWait);
}

void ReadAloud::Toggle() {
    if (m_state != State::Idle || m_yielded) {
        const bool recognising = m_state == State::Recognising;
        Stop();
        if (recognising && m_froze) // no text came: back to the live picture it held
            m_freeze.ReleaseFreeze();
        Announcer::Say(tr("Reading stopped"));
        return;
    }
    if (m_view->Open() && !m_sentences.isEmpty()) { // the same held page: on where it stopped
        SpeakFrom(m_current);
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
    EndYield();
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
    SpeakFrom(0);
}

void ReadAloud::Yield() {
    if (m_yielded) {
        m_resume.start(); // another answer: a moment more
        return;
    }
    if (m_state != State::Speaking || !m_view->ScreenReaderRuns())
        return;
    m_speech.Stop();
    m_state = State::Idle;
    m_yielded = true;
    m_view->Highlight(m_current);
    m_resume.start();
}

void ReadAloud::EndYield() {
    m_yielded = false;
    m_resume.stop();
}

bool ReadAloud::eventFilter(QObject* watched, QEvent* event) {
    const bool command =
        event->type() == QEvent::Shortcut ||
        (event->type() == QEvent::MouseButtonRelease && qobject_cast<QAbstractButton*>(watched) &&
         m_window.isAncestorOf(static_cast<QWidget*>(watched)));
    if (command)
        Yield();
    return QObject::eventFilter(watched, event);
}

void ReadAloud::SpeakFrom(int sentence) {
    EndYield();
    m_from = std::clamp(sentence, 0, std::max(0, static_cast<int>(m_sentences.size()) - 1));
    m_current = m_from;
    m_state = State::Speaking;
    const int rate = m_view->Rate();
    m_speech.SetRate(rate == ReadingView::kNoRate ? std::nullopt : std::optional<int>(rate));
    m_view->Highlight(m_current);
    m_speech.Speak(m_sentences.mid(m_from), m_language);
}

void ReadAloud::Steer(int step) {
    if (m_sentences.isEmpty())
        return;
    const int count = static_cast<int>(m_sentences.size());
    const auto tell = [this](const QString& text) { m_view->Tell(text, text, kControlMs); };
    switch (static_cast<ReadingView::Step>(step)) {
    case ReadingView::Step::PauseOrResume:
        if (m_state == State::Speaking || m_yielded) {
            EndYield();
            m_speech.Stop();
            m_state = State::Idle;
            m_view->Highlight(m_current); // where Space goes on
            return tell(tr("Paused"));
        }
        SpeakFrom(m_current);
        return tell(tr("Reading on"));
    case ReadingView::Step::Previous:
        SpeakFrom(m_current - 1);
        return tell(tr("Sentence %1 of %2").arg(m_current + 1).arg(count));
    case ReadingView::Step::Next:
        if (m_current + 1 >= count)
            return tell(tr("This is the last sentence"));
        SpeakFrom(m_current + 1);
        return tell(tr("Sentence %1 of %2").arg(m_current + 1).arg(count));
    case ReadingView::Step::FromTop:
        SpeakFrom(0);
        return tell(tr("From the top"));
    case ReadingView::Step::FromCursor:
        SpeakFrom(m_view->SentenceAtCursor());
        return tell(tr("Sentence %1 of %2").arg(m_current + 1).arg(count));
    }
}

void ReadAloud::RateChanged(int) {
    if (m_state == State::Speaking) // heard at once, from the sentence being spoken
        SpeakFrom(m_current);
}
