// Read aloud in the main window with the simulated magnifier streaming its page: the key T,
// the text shown, what the screen reader is told, and the ways back to the live picture.

#include "app/FrozenPicture.h"
#include "app/ReadingView.h"
#include "device/CommandIds.h"
#include "tests/app/MainWindowTest.h"
#include "tests/platform/speech/PrivateSpeechService.h"
#include "tests/reading/PageFrames.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kReadingMs = 90000; // recognition on a loaded machine, sanitizers included

class ReadAloudKeys : public MainWindowTest {
protected:
    void SetUp() override {
        // No speech service answers here: the text shows and the viewer says why.
        qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/tavelin-no-speech");
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.spoken.debug=true"));
    }
    void TearDown() override {
        QLoggingCategory::setFilterRules(QString());
        qunsetenv("SPEECHD_ADDRESS");
    }
    void startStreaming() {
        // The letter under the camera at the lowest magnification, which shows the page's
        // whole width as a reader holds it: lines of text in every frame, wherever the hand
        // is. (The simulator's own picture at that step shows two or three lines of letters
        // too large to read, and now and then none.)
        const auto letter = pages::load(QStringLiteral("letter"));
        ASSERT_TRUE(letter);
        device().setPage(letter);
        device().setValue(platform::sim::Property::Zoom, 0);
        // The picture watch on a clock of its own: a loaded machine's late frame is no stall
        // whose quiet restart would blank the picture being read.
        ASSERT_NO_FATAL_FAILURE(startWindow(true, &pictureClock));
        ASSERT_TRUE(QTest::qWaitFor([&] { return device().frames() >= 10; }, 10000));
        // Frames made are not yet frames shown: on a loaded machine the first may come later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageShown(); }, 30000));
    }
    // Whether the picture area shows the page: dark letters on light paper.
    bool pageShown() {
        const QImage shown = dlg->findChild<QWidget*>("picture1003")->grab().toImage();
        int dark = 0, light = 0;
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); x += 7) {
                const int grey = qGray(shown.pixel(x, y));
                dark += grey < 80 ? 1 : 0;
                light += grey > 180 ? 1 : 0;
            }
        return dark > 50 && light > dark;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    ReadingView* view() { return dlg->findChild<ReadingView*>("readingView"); }
    void readUntilTheTextOpens() {
        key(Qt::Key_T);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view()->Open(); }, kReadingMs)) << allSaid();
    }
    bool frozen() { return dlg->findChild<FrozenPicture*>("frozenPicture")->Holding(); }
    std::vector<std::string> said() const { return log.said(); }
    std::string allSaid() const {
        std::string out;
        for (const auto& text : said())
            out += "\"" + text + "\" ";
        return out;
    }
    bool wasSaid(const std::string& text) const {
        const auto all = said();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    testsupport::LogCapture log;
};

TEST_F(ReadAloudKeys, TShowsThePagesTextSaysWhySpeechIsMissingAndEscapeGoesLive) {
    ASSERT_NO_FATAL_FAILURE(startStreaming());
    ASSERT_NO_FATAL_FAILURE(readUntilTheTextOpens());
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(wasSaid("Reading..."));
    EXPECT_FALSE(wasSaid("Frozen")) << "the reading says what it does with the picture";
    EXPECT_TRUE(view()->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wasSaid("Speech is not available: the speech service cannot be reached."); },
        10000));
    EXPECT_TRUE(view()->Open()) << "the text stays without speech";
    key(Qt::Key_Escape);
    EXPECT_FALSE(view()->Open());
    EXPECT_FALSE(frozen());
    EXPECT_EQ(said().back(), "Live picture");
    EXPECT_TRUE(dlg->isVisible()) << "Escape closed the text, not the viewer";
}

TEST_F(ReadAloudKeys, TAgainWhileRecognisingStopsAndGivesTheLivePictureBack) {
    ASSERT_NO_FATAL_FAILURE(startStreaming());
    key(Qt::Key_T);
    key(Qt::Key_T);
    EXPECT_EQ(said().back(), "Reading stopped");
    EXPECT_FALSE(frozen());
    QTest::qWait(3000); // long enough for a recognition that was not stopped
    EXPECT_FALSE(view()->Open());
}

TEST_F(ReadAloudKeys, SpaceWithTheTextOpenPausesAndTheViewStaysWithTheHeldPicture) {
    ASSERT_NO_FATAL_FAILURE(startStreaming());
    ASSERT_NO_FATAL_FAILURE(readUntilTheTextOpens());
    key(Qt::Key_Space);
    EXPECT_TRUE(view()->Open());
    EXPECT_TRUE(frozen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(view()->Open());
    EXPECT_FALSE(frozen());
}

TEST_F(ReadAloudKeys, WithoutAMagnifierTheKeySaysWhyNothingHappens) {
    ASSERT_NO_FATAL_FAILURE(startWindow(false));
    key(Qt::Key_T);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(said(), std::vector<std::string>{"No magnifier is connected."});
}

// With a speech service of the test's own: each key of the reading goes on from the sentence
// it names, whatever the reading had reached, and the service hears exactly that.
class SteeredReading : public ReadAloudKeys {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            GTEST_SKIP() << "speech-dispatcher is not installed";
        ReadAloudKeys::SetUp();
        const QString why = service.Start();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + service.SocketPath().toLocal8Bit());
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& received : service.Texts())
            out.append(received.text);
        return out;
    }
    // What the service received after the first `before` texts, once `count` have come.
    QStringList sentSince(qsizetype before, qsizetype count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return texts().size() >= before + count; }, 30000))
            << "sent: " << texts().join(" | ").toStdString();
        return texts().mid(before);
    }

    speechtest::PrivateSpeechService service;
};

TEST_F(SteeredReading, EachKeyGoesOnFromTheSentenceItNamesAndTheRateIsKept) {
    ASSERT_NO_FATAL_FAILURE(startStreaming());
    ASSERT_NO_FATAL_FAILURE(readUntilTheTextOpens());
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts().size() >= 3; }, 30000));
    QTest::qWait(500);
    const QStringList all = texts(); // the first reading sends every sentence
    ASSERT_GE(all.size(), 3);
    const qsizetype count = all.size();

    // Paused: nothing more goes to the service, the view and the mark stay.
    key(Qt::Key_Space);
    const int paused = view()->Highlighted();
    const qsizetype quiet = texts().size();
    QTest::qWait(1500);
    EXPECT_EQ(texts().size(), quiet);
    EXPECT_TRUE(view()->Open());
    EXPECT_EQ(view()->Highlighted(), paused);
    EXPECT_TRUE(wasSaid("Paused"));
    // T on the same held page goes on where it stopped, not from the top.
    const int stoppedAt = std::max(paused, 0);
    key(Qt::Key_T);
    EXPECT_EQ(sentSince(quiet, count - stoppedAt), all.mid(stoppedAt));

    const struct {
        const char* name;
        int key;
        int (*target)(int current, int count);
    } presses[] = {
        {"Right", Qt::Key_Right, [](int c, int n) { return std::min(c + 1, n - 1); }},
        {"Left", Qt::Key_Left, [](int c, int) { return std::max(c - 1, 0); }},
        {"Home", Qt::Key_Home, [](int, int) { return 0; }},
        {"Space, paused", Qt::Key_Space, nullptr},
        {"Space again", Qt::Key_Space, [](int c, int) { return c; }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        // Read just before the key: nothing runs between the two.
        const int current = std::max(view()->Highlighted(), 0);
        const qsizetype before = texts().size();
        if (std::string(press.name) == "Right" && current + 1 >= count)
            continue; // read to its end meanwhile: nothing after the last
        key(press.key);
        if (!press.target)
            continue;
        const int expected = press.target(current, static_cast<int>(count));
        EXPECT_EQ(view()->Highlighted(), expected);
        EXPECT_EQ(sentSince(before, count - expected), all.mid(expected));
    }

    // Enter: from the sentence at the text cursor.
    auto* text = view()->findChild<QTextEdit*>("readingText");
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(text->toPlainText().indexOf(all[2].left(12)));
    text->setTextCursor(cursor);
    const qsizetype before = texts().size();
    key(Qt::Key_Return);
    EXPECT_EQ(sentSince(before, count - 2), all.mid(2));

    // Faster: heard from the sentence being spoken, at the rate the service is given.
    key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return service.Commands().filter("SET SELF RATE 10", Qt::CaseInsensitive).size() > 0;
        },
        30000))
        << service.Commands().join(" | ").toStdString();
}

} // namespace

namespace {

// Whether `sent` ends with every sentence from some one of at least `from` on, in order.
int tailFrom(const QStringList& sent, const QStringList& all, int from) {
    for (int k = from; k < all.size(); ++k)
        if (sent.size() >= all.size() - k && sent.mid(sent.size() - (all.size() - k)) == all.mid(k))
            return k;
    return -1;
}

TEST_F(SteeredReading, WithAScreenReaderTheReadingYieldsToACommandsAnswerAndGoesOnFromItsSentence) {
    ASSERT_NO_FATAL_FAILURE(startStreaming());
    view()->SetScreenReaderRuns(true);
    ASSERT_NO_FATAL_FAILURE(readUntilTheTextOpens());
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts().size() >= 3; }, 30000));
    QTest::qWait(500);
    const QStringList all = texts();
    key(Qt::Key_Space); // paused
    key(Qt::Key_Right); // on from the next sentence, which yields to its own answer first
    const int at = view()->Highlighted();
    ASSERT_GE(at, 1);
    log.clear();
    key(Qt::Key_M); // the window's command: its answer is heard before the page goes on
    const auto answers = said();
    EXPECT_TRUE(std::any_of(answers.begin(), answers.end(), [](const std::string& s) {
        return s.rfind("Magnification", 0) == 0;
    })) << allSaid();
    // While it yields nothing more goes out; then the reading goes on by itself from the
    // sentence it was in: none lost, not from the top.
    QTest::qWait(500);
    const qsizetype yielding = texts().size();
    qsizetype seen = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qsizetype now = texts().size();
            const bool quiet = now == seen;
            seen = now;
            QTest::qWait(800);
            return quiet && now > yielding && tailFrom(texts(), all, at) >= 0;
        },
        30000))
        << texts().join(" | ").toStdString();
    EXPECT_GE(service.Commands().filter("CANCEL", Qt::CaseInsensitive).size(), 1);
}

} // namespace
