// The reader on the simulated camera's frames of real pages: what it reads, in which
// language, in every colour mode; cancelled and replaced readings; no text and no data.

#include "PageFrames.h"
#include "reading/Languages.h"
#include "reading/PagePreparation.h"
#include "reading/TextRecogniser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

using namespace reading;
using platform::sim::SimPicture;

namespace {

// The bound for the shipped pages at the two lowest steps.
constexpr double kMaxErrorRate = 0.02;

// One reader for the whole binary, so the engine is made once: a German locale reads German
// and English, and the text's own language is told.
std::unique_ptr<PageReader> g_reader;

PageReader& sharedReader() {
    if (!g_reader)
        g_reader = std::make_unique<PageReader>(QLocale(QLocale::German, QLocale::Germany));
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

TEST(PageReader, LanguagesFollowTheLocaleAndTheInstalledData) {
    // As installed here: English and German.
    EXPECT_EQ(PageReader::LanguagesFor(QLocale(QLocale::German, QLocale::Austria)),
              (QStringList{"deu", "eng"}));
    EXPECT_EQ(PageReader::LanguagesFor(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringList{"eng"});
    EXPECT_EQ(PageReader::LanguagesFor(QLocale::c()), QStringList{"eng"});
    // Any language whose data is installed, no table needed; none: both named as missing.
    struct Case {
        QLocale locale;
        QStringList installed;
        QStringList languages;
    };
    const Case cases[] = {
        {QLocale(QLocale::French), {"deu", "eng", "fra"}, {"fra", "eng"}},
        {QLocale(QLocale::French), {"deu", "eng"}, {"eng"}},
        {QLocale(QLocale::Dutch), {"nld"}, {"nld"}},
        {QLocale(QLocale::German), {}, {"deu", "eng"}},
        {QLocale(QLocale::English, QLocale::UnitedStates), {"deu", "eng"}, {"eng"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Languages::ForLocale(c.locale, c.installed), c.languages)
            << qPrintable(c.locale.name());
    // The voice's language from the data's name.
    const std::pair<const char*, const char*> voices[] = {
        {"eng", "en"}, {"deu", "de"}, {"fra", "fr"}, {"chi_sim", "zh"}, {"xyz", "xyz"}};
    for (const auto& [code, bcp47] : voices)
        EXPECT_EQ(Languages::SpeechLanguage(QString::fromLatin1(code)), QLatin1String(bcp47));
}

TEST(PageReader, OnlyRegularFilesCountAsLanguageData) {
    // The engine waits for ever on a pipe, and reads a device or a folder as nonsense.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    QFile eng(folder + QStringLiteral("/eng.traineddata"));
    ASSERT_TRUE(eng.open(QIODevice::WriteOnly));
    eng.write("data");
    eng.close();
    ASSERT_EQ(mkfifo(qPrintable(folder + QStringLiteral("/deu.traineddata")), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("fra.traineddata")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/deu.traineddata"),
                            folder + QStringLiteral("/nld.traineddata")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/spa.traineddata")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/eng.traineddata"),
                            folder + QStringLiteral("/ita.traineddata")));
    QFile osd(folder + QStringLiteral("/osd.traineddata"));
    ASSERT_TRUE(osd.open(QIODevice::WriteOnly));
    osd.close();
    EXPECT_EQ(Languages::Installed(folder), (QStringList{"eng", "ita"}));
    EXPECT_FALSE(Languages::HasData(folder, QStringLiteral("deu")));
    EXPECT_TRUE(Languages::HasData(folder, QStringLiteral("osd")));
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

TEST(PageReader, ReadsAPageUpsideDownOrSidewaysAsIfUpright) {
    // Read as it lies, an upside-down page is gibberish in the voice of a sentence.
    const QString expected = pages::expectedText(QStringLiteral("letter"), 1);
    const QImage upright = pageFrame(QStringLiteral("letter"), 1);
    for (int degrees : {180, 90, 270}) {
        const auto result =
            readNow(sharedReader(), upright.transformed(QTransform().rotate(degrees)));
        ASSERT_TRUE(result);
        EXPECT_LE(pages::characterErrorRate(expected, result->text), kMaxErrorRate)
            << degrees << " degrees\n"
            << qPrintable(result->text);
    }
}

TEST(PageReader, ReadsPagesInTheCameraConditionsThatDefeatAGlobalStretch) {
    // A shadow over white print on black, a lamp's glare, a dark photo beside the text: one
    // contrast for the whole frame loses the print in one part of it.
    using pages::Condition;
    struct Case {
        const char* page;
        Condition condition;
        double bound;
    };
    const Case cases[] = {
        {"inverted", Condition::Shadow, kMaxErrorRate},
        {"letter", Condition::Shadow, kMaxErrorRate},
        {"inverted", Condition::Gloss, 0.05},
        {"columns", Condition::Gloss, 0.05},
        {"letter", Condition::DarkPatch, kMaxErrorRate},
        {"form", Condition::UpsideDown, kMaxErrorRate},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.page);
        const auto result =
            readNow(sharedReader(), pages::conditioned(pageFrame(name, 0), c.condition));
        ASSERT_TRUE(result);
        const double rate = pages::characterErrorRate(pages::expectedText(name, 0), result->text);
        std::printf("%s %s: error rate %.4f\n", c.page, pages::conditionName(c.condition), rate);
        EXPECT_LE(rate, c.bound) << c.page << " " << pages::conditionName(c.condition) << "\n"
                                 << qPrintable(result->text);
    }
}

TEST(PageReader, APageOnADarkDeskIsCutFromItBeforeItIsPrepared) {
    // Half the frame or more is desk: its grey set the polarity and the contrast, its edge
    // the line height, and whole lines were lost.
    const QImage page = pageFrame(QStringLiteral("letter"), 0);
    const QString expected = pages::expectedText(QStringLiteral("letter"), 0);
    for (double share : {0.5, 0.62}) {
        QImage desk(1280, 720, QImage::Format_RGB888);
        desk.fill(QColor(50, 40, 30));
        const QSize size(static_cast<int>(1280 * share), static_cast<int>(720 * share));
        const QRect where(QPoint((1280 - size.width()) / 2, (720 - size.height()) / 2), size);
        QPainter painter(&desk);
        painter.drawImage(where, page);
        painter.end();
        const QRect paper = PaperIn(desk.convertToFormat(QImage::Format_Grayscale8));
        EXPECT_LE((paper.topLeft() - where.topLeft()).manhattanLength(), 8) << share;
        EXPECT_LE((paper.bottomRight() - where.bottomRight()).manhattanLength(), 8) << share;
        const auto result = readNow(sharedReader(), desk);
        ASSERT_TRUE(result);
        EXPECT_LE(pages::characterErrorRate(expected, result->text), kMaxErrorRate)
            << share << "\n"
            << qPrintable(result->text);
    }
    // No desk to cut away: the page fills the frame, in either polarity.
    for (int mode : {0, 2}) {
        const QImage frame = pageFrame(QStringLiteral("inverted"), 0, mode)
                                 .convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(PaperIn(frame), frame.rect()) << mode;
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

TEST(PageReader, TextTooSmallOrAReadingTooLongIsAnsweredNotReadAsNoise) {
    // A page of thousands of tiny words: half a minute of "Reading..." and then "sentences"
    // of noise, without the answer.
    QImage tiny(1280, 720, QImage::Format_RGB888);
    tiny.fill(Qt::white);
    {
        QPainter painter(&tiny);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(6);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString words = QStringLiteral("small print that nobody can read at this size ");
        for (int y = 8; y < 712; y += 7)
            painter.drawText(8, y, words.repeated(8));
    }
    PageReader& reader = sharedReader();
    const auto small = readNow(reader, tiny, 60000);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->text.isEmpty()) << qPrintable(small->text.left(200));
    EXPECT_EQ(small->error,
              PageReader::tr("The text is too small to read. Magnify it more and try again."));

    // A reading past its limit ends with an answer; the next reading runs in full again.
    reader.SetTimeLimit(1);
    const auto late = readNow(reader, pageFrame(QStringLiteral("letter"), 0));
    reader.SetTimeLimit(PageReader::kDefaultTimeLimitMs);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->text.isEmpty());
    EXPECT_TRUE(late->error.contains(QStringLiteral("too long"))) << qPrintable(late->error);
    const auto again = readNow(reader, pageFrame(QStringLiteral("letter"), 0));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->error.isEmpty());
    EXPECT_LE(
        pages::characterErrorRate(pages::expectedText(QStringLiteral("letter"), 0), again->text),
        kMaxErrorRate);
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

TEST(PageReaderWithUnreadableData, SaysSoInsteadOfWaitingOnAPipe) {
    // Pipes where the language data should be: the engine would wait on them for ever, and
    // the process could not end.
    if (!qEnvironmentVariableIsSet("TAVELIN_TEST_PIPE_TESSDATA"))
        GTEST_SKIP() << "run with TESSDATA_PREFIX pointing at a folder to fill with pipes";
    const QString folder = qEnvironmentVariable("TESSDATA_PREFIX");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"/eng.traineddata", "/deu.traineddata"}) {
        QFile::remove(folder + QLatin1String(name));
        ASSERT_EQ(mkfifo(qPrintable(folder + QLatin1String(name)), 0600), 0);
    }
    auto reader = std::make_unique<PageReader>(QLocale(QLocale::German));
    const auto result = readNow(*reader, pageFrame(QStringLiteral("letter"), 0), 30000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->text.isEmpty());
    EXPECT_TRUE(result->error.contains(QStringLiteral("deu"))) << qPrintable(result->error);
    reader.reset(); // ends at once: nothing waits on a pipe
}
