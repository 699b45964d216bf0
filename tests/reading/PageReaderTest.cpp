// The reader on the simulated camera's frames of real pages: what it reads, in which
// language, in every colour mode; cancelled and replaced readings; no text and no data.

#include "PageFrames.h"
#include "reading/PagePreparation.h"
#include "reading/TextRecogniser.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace reading;
using platform::sim::SimPicture;

namespace {

// The bound for the shipped pages at the two lowest steps.
constexpr double kMaxErrorRate = 0.02;

// One reader for the whole binary, so the engine is made once: a locale that is neither
// English nor German, so both languages are tried and the text's own is told.
std::unique_ptr<PageReader> g_reader;

PageReader& sharedReader() {
    if (!g_reader)
        g_reader = std::make_unique<PageReader>(QLocale(QLocale::French, QLocale::France));
    return *g_reader;
}

std::optional<RecognisedText> readNow(PageReader& reader, const QImage& frame,
                                      int timeoutMs = 120000) {
    QSignalSpy spy(&reader, &PageReader::Finished);
    reader.Read(frame);
    EXPECT_TRUE(reader.Busy());
    if (!spy.wait(timeoutMs))
        return std::nullopt;
    EXPECT_FALSE(reader.Busy());
    return spy.takeFirst().at(0).value<RecognisedText>();
}

QImage pageFrame(const QString& name, int step, int colourMode = 0) {
    SimPicture picture;
    picture.step = step;
    picture.colourMode = colourMode;
    return pages::frame(pages::load(name), picture);
}

} // namespace

// Before the process ends, so the engine lets go of its language data in order.
void releaseSharedReader() {
    g_reader.reset();
}

TEST(PageReader, LanguagesFollowTheLocale) {
    EXPECT_EQ(PageReader::LanguagesFor(QLocale(QLocale::German, QLocale::Austria)),
              QStringList{"deu"});
    EXPECT_EQ(PageReader::LanguagesFor(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringList{"eng"});
    EXPECT_EQ(PageReader::LanguagesFor(QLocale(QLocale::French)), (QStringList{"eng", "deu"}));
    EXPECT_EQ(PageReader::LanguagesFor(QLocale::c()), (QStringList{"eng", "deu"}));
}

TEST(PageReader, ReadsEachPageAtTheTwoLowestSteps) {
    for (const QString& name : pages::names()) {
        for (int step = 0; step <= 1; ++step) {
            const QString expected = pages::expectedText(name, step);
            ASSERT_GT(expected.size(), 200) << qPrintable(name);
            const auto result = readNow(sharedReader(), pageFrame(name, step));
            ASSERT_TRUE(result) << qPrintable(name);
            EXPECT_TRUE(result->error.isEmpty());
            const double rate = pages::characterErrorRate(expected, result->text);
            std::printf("%s step %d: error rate %.4f\n", qPrintable(name), step, rate);
            EXPECT_LE(rate, kMaxErrorRate) << qPrintable(name) << " step " << step << "\nread:\n"
                                           << qPrintable(result->text) << "\nexpected:\n"
                                           << qPrintable(expected);
            EXPECT_EQ(result->language, name == QLatin1String("label-de") ? "de" : "en");
            ASSERT_FALSE(result->sentences.isEmpty());
            for (const Sentence& s : result->sentences)
                EXPECT_TRUE(s.start >= 0 && s.length > 0 &&
                            s.start + s.length <= result->text.size());
        }
    }
}

TEST(PageReader, ReadsInEveryColourModeOfTheDevice) {
    // Natural, black on white, white on black, yellow on black, black on yellow; the
    // inverted page in them all turns dark on light and back.
    for (const QString& name : {QStringLiteral("letter"), QStringLiteral("inverted")}) {
        const QString expected = pages::expectedText(name, 1);
        for (int mode = 1; mode < model::kMagnifier.colourModes(); ++mode) {
            const auto result = readNow(sharedReader(), pageFrame(name, 1, mode));
            ASSERT_TRUE(result);
            const double rate = pages::characterErrorRate(expected, result->text);
            EXPECT_LE(rate, kMaxErrorRate) << qPrintable(name) << " mode " << mode << "\n"
                                           << qPrintable(result->text);
        }
    }
}

TEST(PageReader, ReadsDullUnevenlyLitAndSmallFrames) {
    // Light falling off across the page defeats one threshold for the whole frame; small
    // print loses letters unless enlarged.
    for (const QString& name : {QStringLiteral("letter"), QStringLiteral("columns")}) {
        const QString expected = pages::expectedText(name, 0);
        const QImage frame = pageFrame(name, 0);
        for (const QImage& worse : {pages::dimFrame(frame), pages::smallFrame(frame)}) {
            const auto result = readNow(sharedReader(), worse);
            ASSERT_TRUE(result);
            EXPECT_LE(pages::characterErrorRate(expected, result->text), kMaxErrorRate)
                << qPrintable(name) << " " << worse.width() << "\n"
                << qPrintable(result->text);
        }
    }
}

TEST(PageReader, ReadsAPageLyingAskew) {
    // A hand-held page a few degrees off: without straightening, lines run into each other.
    for (const QString& name : {QStringLiteral("letter"), QStringLiteral("inverted")}) {
        const auto result = readNow(sharedReader(), pages::tiltedFrame(pageFrame(name, 1)));
        ASSERT_TRUE(result);
        EXPECT_LE(pages::characterErrorRate(pages::expectedText(name, 1), result->text),
                  kMaxErrorRate)
            << qPrintable(name) << "\n"
            << qPrintable(result->text);
    }
}

TEST(PageReader, AFrameWithoutTextReadsAsEmptyWithoutError) {
    QImage paper(1280, 720, QImage::Format_RGB888);
    paper.fill(QColor(235, 225, 200));
    const auto blank = readNow(sharedReader(), paper);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->text.isEmpty()) << qPrintable(blank->text);
    EXPECT_TRUE(blank->sentences.isEmpty());
    EXPECT_TRUE(blank->error.isEmpty());
    // A null frame too.
    const auto none = readNow(sharedReader(), QImage());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->text.isEmpty());
    EXPECT_TRUE(none->error.isEmpty());
}

TEST(PageReader, ACancelledOrReplacedReadingNeverFinishes) {
    PageReader& reader = sharedReader();
    QImage paper(1280, 720, QImage::Format_RGB888);
    paper.fill(Qt::white);
    const QImage page = pageFrame(QStringLiteral("letter"), 0);

    QSignalSpy spy(&reader, &PageReader::Finished);
    // Replaced: only the second reading reports, and it is the blank one.
    reader.Read(page);
    QTest::qWait(300);
    reader.Read(paper);
    ASSERT_TRUE(spy.wait(60000));
    QTest::qWait(500);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy.takeFirst().at(0).value<RecognisedText>().text.isEmpty());

    // Cancelled while recognising, and cancelled before the worker took it up.
    for (int delay : {300, 0}) {
        reader.Read(page);
        QTest::qWait(delay);
        reader.Cancel();
        EXPECT_FALSE(reader.Busy());
    }
    // The worker is free again at once: the next reading is the one that reports.
    QElapsedTimer timer;
    timer.start();
    reader.Read(paper);
    ASSERT_TRUE(spy.wait(60000));
    std::printf("blank frame after a cancel read in %lld ms\n",
                static_cast<long long>(timer.elapsed()));
    QTest::qWait(500);
    EXPECT_EQ(spy.size(), 1);
}

TEST(PageReader, DestroyedWhileReadingStopsAndJoins) {
    auto* reader = new PageReader(QLocale(QLocale::English));
    QSignalSpy spy(reader, &PageReader::Finished);
    reader->Read(pageFrame(QStringLiteral("letter"), 0));
    QTest::qWait(200);
    delete reader;
    QTest::qWait(100);
    EXPECT_EQ(spy.size(), 0);
}

TEST(PagePreparation, LightTextOnDarkBecomesDarkOnLightAndSmallTextGrows) {
    const QImage natural = PreparePage(pageFrame(QStringLiteral("letter"), 0, 0));
    const QImage inverted = PreparePage(pageFrame(QStringLiteral("letter"), 0, 2));
    ASSERT_FALSE(natural.isNull());
    EXPECT_EQ(natural.format(), QImage::Format_Grayscale8);
    // Text of this size is read as it is.
    EXPECT_EQ(natural.size(), QSize(1280, 720));
    EXPECT_EQ(inverted.size(), natural.size());
    // Small print (a frame from a smaller camera mode) is enlarged.
    const QImage small = pageFrame(QStringLiteral("letter"), 0, 0)
                             .scaled(640, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage grown = PreparePage(small);
    EXPECT_GT(grown.width(), 900);
    EXPECT_GE(TypicalLineHeight(grown), 22);
    // Paper is white after the stretch, whichever mode the device showed.
    for (const QImage& page : {natural, inverted}) {
        long long sum = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                sum += page.constScanLine(y)[x];
        EXPECT_GT(sum / (static_cast<long long>(page.width()) * page.height()), 200);
    }
    const int line = TypicalLineHeight(natural);
    EXPECT_GE(line, 20);
    EXPECT_LE(line, 40);
    EXPECT_TRUE(PreparePage(QImage()).isNull());
}

TEST(PageReaderWithoutData, SaysSoInsteadOfReading) {
    if (!qEnvironmentVariableIsSet("TAVELIN_TEST_NO_TESSDATA"))
        GTEST_SKIP() << "run with TESSDATA_PREFIX pointing at an empty folder";
    PageReader reader(QLocale(QLocale::German));
    const auto result = readNow(reader, pageFrame(QStringLiteral("letter"), 0));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->text.isEmpty());
    EXPECT_TRUE(result->error.contains(QStringLiteral("deu"))) << qPrintable(result->error);
}
