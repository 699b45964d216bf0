// Sentences spoken by a real speech service of the test's own, read back from its log: their
// order, language and events, cancelling, hostile page text, a service that is not there, and
// one that does not answer (stopped, or a socket that accepts and never replies).
#include "platform/speech/SpeechOutput.h"

#include "PrivateSpeechService.h"
#include "platform/base/LeftBehind.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using platform::base::LeftBehind;
using platform::speech::SpeechOutput;
using namespace std::chrono_literals;

namespace {

constexpr int kTimeoutMs = 30000;

bool waitUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::vector<int> indices(const QSignalSpy& spy) {
    std::vector<int> result;
    for (const auto& arguments : spy)
        result.push_back(arguments.at(0).toInt());
    return result;
}

QStringList texts(const std::vector<speechtest::Received>& received) {
    QStringList result;
    for (const auto& r : received)
        result.append(r.text);
    return result;
}

class SpeechService : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            GTEST_SKIP() << "speech-dispatcher is not installed";
        const QString why = m_service.Start();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        m_speech = std::make_unique<SpeechOutput>(m_service.SocketPath());
    }

    speechtest::PrivateSpeechService m_service;
    std::unique_ptr<SpeechOutput> m_speech;
};

TEST_F(SpeechService, SpeaksTheSentencesInOrderAndTellsEachStartThenTheEnd) {
    QSignalSpy started(m_speech.get(), &SpeechOutput::SentenceStarted);
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    QSignalSpy unavailable(m_speech.get(), &SpeechOutput::Unavailable);
    const QStringList sentences{QStringLiteral("Dear reader."),
                                QStringLiteral("Your appointment is on Monday."),
                                QStringLiteral("Kind regards.")};
    m_speech->Speak(sentences, QStringLiteral("en"));
    EXPECT_TRUE(m_speech->Speaking());
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
    settle(300);

    EXPECT_EQ(indices(started), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(unavailable.count(), 0);
    EXPECT_FALSE(m_speech->Speaking());
    const auto received = m_service.Texts();
    EXPECT_EQ(texts(received), sentences);
    for (const auto& r : received)
        EXPECT_EQ(r.language, QStringLiteral("en"));
    EXPECT_EQ(m_service.SpokenCount(), 3);
}

TEST_F(SpeechService, SendsAGermanPageInGermanAndTheNextInEnglish) {
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    m_speech->Speak({QStringLiteral("Zweimal täglich eine Tablette einnehmen.")},
                    QStringLiteral("de"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    m_speech->Speak({QStringLiteral("Take one tablet twice a day.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    const auto received = m_service.Texts();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].text, QStringLiteral("Zweimal täglich eine Tablette einnehmen."));
    EXPECT_EQ(received[0].language, QStringLiteral("de"));
    EXPECT_EQ(received[1].language, QStringLiteral("en"));
}

QStringList longSentences(int count) {
    QStringList sentences;
    for (int i = 0; i < count; ++i)
        sentences.append(
            QStringLiteral("Sentence %1 of a long letter, ").arg(i + 1) +
            QStringLiteral("read slowly and carefully from the top of the page, ").repeated(30));
    return sentences;
}

TEST_F(SpeechService, StopSilencesTheCurrentAndTheQueuedSentences) {
    QSignalSpy started(m_speech.get(), &SpeechOutput::SentenceStarted);
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    m_speech->Speak(longSentences(4), QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    m_speech->Stop();
    EXPECT_FALSE(m_speech->Speaking());
    settle(3000);
    EXPECT_EQ(indices(started), (std::vector<int>{0}));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(m_service.SpokenCount(), 1); // the queued sentences never reached the synthesiser
    m_speech->Stop();                      // stopping what is stopped is harmless
}

TEST_F(SpeechService, ANewReadingReplacesTheOneBeingSpoken) {
    QSignalSpy started(m_speech.get(), &SpeechOutput::SentenceStarted);
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    m_speech->Speak(longSentences(3), QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    started.clear();
    m_speech->Speak({QStringLiteral("First."), QStringLiteral("Second.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
    settle(500);
    EXPECT_EQ(indices(started), (std::vector<int>{0, 1}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(m_service.SpokenCount(), 3); // the first reading's first sentence, then the new two
}

TEST_F(SpeechService, HostilePageTextIsSpokenAsTextAndNothingBreaks) {
    const QString longText = QStringLiteral("word ").repeated(4000).trimmed();
    struct Case {
        QString sentence;
        QString sent; // as the service receives it; empty: not sent
    };
    const std::vector<Case> cases{
        {QStringLiteral("."), QStringLiteral(".")},
        {QStringLiteral(".\r\n.\r\n"), QStringLiteral(". .")},
        {QStringLiteral("first\r\n.\r\nSET SELF LANGUAGE de\r\nSPEAK"),
         QStringLiteral("first . SET SELF LANGUAGE de SPEAK")},
        {QStringLiteral("QUIT"), QStringLiteral("QUIT")},
        {QStringLiteral("\n.\nCANCEL ALL\n"), QStringLiteral(". CANCEL ALL")},
        {QStringLiteral("<speak><break time=\"9s\"/>x</speak>"),
         QStringLiteral("<speak><break time=\"9s\"/>x</speak>")},
        {QStringLiteral("bell\x07 escape\x1b[31m red\x7f del\u0085 next\u2028line"),
         QStringLiteral("bell escape [31m red del next line")},
        {QString(), QString()},
        {QStringLiteral(" \t\r\n "), QString()},
        {longText, longText},
        {QStringLiteral("The end."), QStringLiteral("The end.")},
    };
    QStringList sentences;
    QStringList expected;
    std::vector<int> expectedStarts;
    for (const auto& c : cases) {
        if (!c.sent.isEmpty()) {
            expected.append(c.sent);
            expectedStarts.push_back(static_cast<int>(sentences.size()));
        }
        sentences.append(c.sentence);
        EXPECT_EQ(SpeechOutput::SpokenForm(c.sentence), c.sent) << c.sentence.toStdString();
    }
    QSignalSpy started(m_speech.get(), &SpeechOutput::SentenceStarted);
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    QSignalSpy unavailable(m_speech.get(), &SpeechOutput::Unavailable);
    m_speech->Speak(sentences, QStringLiteral("en"));
    // The long sentence takes espeak-ng a while; the test needs only its start.
    ASSERT_TRUE(waitUntil(
        [&] { return started.count() == static_cast<int>(expectedStarts.size()) - 1; }, 60000));
    m_speech->Stop();
    m_speech->Speak({QStringLiteral("Still here.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(unavailable.count(), 0);
    auto starts = indices(started);
    starts.pop_back(); // the last reading's own start
    EXPECT_EQ(starts, std::vector<int>(expectedStarts.begin(), expectedStarts.end() - 1));

    expected.append(QStringLiteral("Still here."));
    const auto received = m_service.Texts();
    EXPECT_EQ(texts(received), expected);
    for (const auto& r : received)
        EXPECT_EQ(r.language, QStringLiteral("en"));
    // Outside the text blocks only the client's own commands: none came from the page.
    for (const QString& command : m_service.Commands()) {
        EXPECT_FALSE(
            command.startsWith(QStringLiteral("SET SELF LANGUAGE de"), Qt::CaseInsensitive));
        EXPECT_FALSE(command.startsWith(QStringLiteral("QUIT"), Qt::CaseInsensitive));
        EXPECT_FALSE(command.startsWith(QStringLiteral("CANCEL ALL"), Qt::CaseInsensitive));
    }
}

TEST_F(SpeechService, AReadingOfNothingButBlanksFinishesAtOnce) {
    QSignalSpy started(m_speech.get(), &SpeechOutput::SentenceStarted);
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    m_speech->Speak({QString(), QStringLiteral("  ")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(m_speech->Speaking());
    EXPECT_TRUE(m_service.Texts().empty());
}

TEST_F(SpeechService, DestroyedWhileSpeakingOrJustAfterAStartNothingIsTouched) {
    m_speech->Speak(longSentences(3), QStringLiteral("en"));
    m_speech.reset(); // before the connection was even made
    auto second = std::make_unique<SpeechOutput>(m_service.SocketPath());
    QSignalSpy started(second.get(), &SpeechOutput::SentenceStarted);
    second->Speak(longSentences(3), QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    second.reset(); // the service's end and cancel events come after this
    settle(1000);
    // The service stopped speaking for the destroyed reader and still serves a new one.
    auto third = std::make_unique<SpeechOutput>(m_service.SocketPath());
    QSignalSpy finished(third.get(), &SpeechOutput::Finished);
    third->Speak({QStringLiteral("Again.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

TEST_F(SpeechService, AServiceThatEndsIsReportedAtTheNextReading) {
    QSignalSpy finished(m_speech.get(), &SpeechOutput::Finished);
    QSignalSpy unavailable(m_speech.get(), &SpeechOutput::Unavailable);
    m_speech->Speak({QStringLiteral("Hello.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    m_service.Kill();
    m_speech->Speak({QStringLiteral("Anyone there?")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return unavailable.count() == 1; }, 10000));
    EXPECT_FALSE(m_speech->Speaking());
    settle(300);
    EXPECT_EQ(unavailable.count(), 1);
}

TEST_F(SpeechService, TheDesktopsServiceIsTheOneItsEnvironmentNames) {
    // Read by the library when it connects: set before, taken back after.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + m_service.SocketPath().toLocal8Bit());
    SpeechOutput desktop;
    QSignalSpy finished(&desktop, &SpeechOutput::Finished);
    desktop.Speak({QStringLiteral("From the desktop.")}, QStringLiteral("en"));
    const bool done = waitUntil([&] { return finished.count() == 1; });
    qunsetenv("SPEECHD_ADDRESS");
    ASSERT_TRUE(done);
    EXPECT_EQ(texts(m_service.Texts()), QStringList{QStringLiteral("From the desktop.")});
}

TEST(SpeechWithoutService, ReportsUnavailableOncePerReading) {
    SpeechOutput speech(QStringLiteral("/nonexistent/tavelin/speechd.sock"));
    QSignalSpy unavailable(&speech, &SpeechOutput::Unavailable);
    QSignalSpy finished(&speech, &SpeechOutput::Finished);
    for (int reading = 1; reading <= 2; ++reading) {
        speech.Speak({QStringLiteral("Hello.")}, QStringLiteral("en"));
        ASSERT_TRUE(waitUntil([&] { return unavailable.count() == reading; }, 5000));
        EXPECT_FALSE(speech.Speaking());
        EXPECT_FALSE(unavailable.last().at(0).toString().isEmpty());
    }
    settle(300);
    EXPECT_EQ(unavailable.count(), 2);
    EXPECT_EQ(finished.count(), 0);
    speech.Stop();
}

const QString kNoAnswer =
    QStringLiteral("Speech is not available: the speech service does not answer.");

TEST_F(SpeechService, AServiceThatStopsAnsweringDuringAReadingIsNoticedAndTheNextReadingWorks) {
    // Deadlines short enough for a test, long enough for a loaded machine's live service.
    SpeechOutput speech(m_service.SocketPath(), {10s, 3s});
    QSignalSpy started(&speech, &SpeechOutput::SentenceStarted);
    QSignalSpy finished(&speech, &SpeechOutput::Finished);
    QSignalSpy unavailable(&speech, &SpeechOutput::Unavailable);
    speech.Speak(longSentences(3), QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    m_service.Pause();
    ASSERT_TRUE(waitUntil([&] { return unavailable.count() > 0; }));
    EXPECT_EQ(unavailable.first().at(0).toString(), kNoAnswer);
    EXPECT_FALSE(speech.Speaking());
    m_service.Resume();
    settle(500);
    EXPECT_EQ(unavailable.count(), 1);
    speech.Speak({QStringLiteral("Back again.")}, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(unavailable.count(), 1);
}

// A socket that takes every connection and never says a word.
class SilentService : public ::testing::Test {
protected:
    void SetUp() override {
        m_before = LeftBehind::Count();
        ASSERT_TRUE(m_dir.isValid());
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(m_server.listen(m_dir.filePath(QStringLiteral("speechd.sock"))));
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* client = m_server.nextPendingConnection())
                m_clients.push_back(client);
        });
    }
    void TearDown() override {
        // Their calls fail once the service goes; every thread left behind then ends.
        m_server.close();
        for (QLocalSocket* client : m_clients)
            client->abort();
        EXPECT_TRUE(waitUntil([&] { return LeftBehind::Count() == m_before; }));
    }
    QString Socket() const { return m_server.fullServerName(); }

    QTemporaryDir m_dir;
    QLocalServer m_server;
    std::vector<QLocalSocket*> m_clients;
    int m_before = 0;
};

TEST_F(SilentService, EachReadingIsGivenUpOnceAtItsDeadlineAndTheNextTriesAgain) {
    SpeechOutput speech(Socket(), {1500ms, 1500ms});
    QSignalSpy unavailable(&speech, &SpeechOutput::Unavailable);
    QSignalSpy finished(&speech, &SpeechOutput::Finished);
    for (int reading = 1; reading <= 2; ++reading) {
        speech.Speak({QStringLiteral("Hello.")}, QStringLiteral("en"));
        EXPECT_TRUE(speech.Speaking());
        ASSERT_TRUE(waitUntil([&] { return unavailable.count() == reading; }));
        EXPECT_EQ(unavailable.last().at(0).toString(), kNoAnswer);
        EXPECT_FALSE(speech.Speaking());
        EXPECT_EQ(static_cast<int>(m_clients.size()), reading); // a new connection each time
    }
    settle(2000);
    EXPECT_EQ(unavailable.count(), 2);
    EXPECT_EQ(finished.count(), 0);
    speech.Stop(); // nothing to stop: no thread waits for it
    EXPECT_EQ(LeftBehind::Count(), m_before + 2);
}

TEST_F(SilentService, DestroyedWhileItsThreadWaitsTheThreadIsLeftBehindAndEndsOnItsOwn) {
    for (const bool stopFirst : {false, true}) {
        auto speech = std::make_unique<SpeechOutput>(Socket());
        speech->Speak({QStringLiteral("Hello.")}, QStringLiteral("en"));
        const int asked = static_cast<int>(m_clients.size());
        ASSERT_TRUE(waitUntil([&] { return static_cast<int>(m_clients.size()) > asked; }));
        settle(300); // the library is inside its first request now
        if (stopFirst)
            speech->Stop();
        const int behind = LeftBehind::Count();
        speech.reset(); // returns although the service never answers
        EXPECT_EQ(LeftBehind::Count(), behind + 1);
    }
    // TearDown lets the service go: the threads' calls return, they end, and the sanitizers
    // see whether they touched anything of the outputs destroyed meanwhile.
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
