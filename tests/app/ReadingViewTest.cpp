// The recognised text in large print over the picture: its size, colours and speech rate change
// by key and are kept, the spoken sentence is marked where it can be seen and no answer covers
// it, the keys scroll, steer the reading, select, copy, save and close, and a screen reader
// finds a read-only text with all of it.

#include "app/ReadingView.h"

#include "app/PictureNotice.h"
#include "capture/CaptureProfile.h"
#include "tests/support/LogCapture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Colours = ReadingView::Colours;

const QString kLetter =
    QStringLiteral("Dear Mrs. Brown, thank you for your letter. We will call on Monday.\n"
                   "Yours sincerely, the surgery.");
const QList<std::pair<int, int>> kLetterSentences{{0, 44}, {45, 22}, {68, 29}};

double luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour counted most often, and the one after it.
std::pair<QRgb, QRgb> twoCommonest(const QHash<QRgb, int>& count) {
    QRgb first = 0, second = 0;
    int n1 = -1, n2 = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > n1) {
            second = first, n2 = n1;
            first = it.key(), n1 = it.value();
        } else if (it.value() > n2) {
            second = it.key(), n2 = it.value();
        }
    }
    return {first, second};
}

std::pair<QRgb, QRgb> twoCommonest(const QImage& image) {
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[image.pixel(x, y)];
    return twoCommonest(count);
}

class Reading : public testing::Test {
protected:
    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.spoken.debug=true"));
        ASSERT_TRUE(config.isValid());
        window.resize(900, 560);
        before = new QPushButton("before", &window);
        before->setGeometry(0, 0, 100, 40);
        view = std::make_unique<ReadingView>(&window);
        view->SetProfilePath(profile());
        view->PlaceIn(QRect(0, 50, 900, 500));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
    QString profile() const { return config.filePath("tavelin/tavelin.ini"); }
    QTextEdit* text() const { return view->findChild<QTextEdit*>("readingText"); }
    QString notice() const { return view->findChild<PictureNotice*>("readingNotice")->text(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    QImage shown() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    std::vector<std::string> said() const { return log.said(); }
    QVariant stored(const char* key) const {
        return QSettings(profile(), QSettings::IniFormat).value(QStringLiteral("viewer/") + key);
    }

    QTemporaryDir config;
    QWidget window;
    QPushButton* before = nullptr;
    std::unique_ptr<ReadingView> view;
    testsupport::LogCapture log;
};

TEST_F(Reading, ShowsTheTextInLargePrintTakesTheFocusAndEscapeGivesItBack) {
    EXPECT_FALSE(view->Open());
    QSignalSpy closed(view.get(), &ReadingView::Closed);
    view->Show(kLetter, kLetterSentences);
    EXPECT_TRUE(view->Open());
    EXPECT_TRUE(text()->hasFocus());
    EXPECT_EQ(text()->toPlainText(), kLetter);
    EXPECT_GE(text()->font().pointSizeF(), 28.0);
    EXPECT_EQ(view->TextPoints(), ReadingView::kDefaultPoints);
    EXPECT_EQ(text()->document()->blockCount(), 2) << "a paragraph for each line of the text";
    // Reflowed to the width: nothing beside it to scroll to.
    EXPECT_EQ(text()->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(text()->document()->idealWidth(), text()->viewport()->width());
    key(Qt::Key_Escape);
    EXPECT_FALSE(view->Open());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(before->hasFocus());
    view->Close(); // closing what is closed: nothing
    EXPECT_EQ(closed.count(), 1);
}

// Keys that are not the view's stay the window's: T stops the reading, F11 is full screen.
TEST_F(Reading, TheWindowsOtherKeysStillReachIt) {
    int fired = 0;
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_T), QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_M)}) {
        auto* shortcut = new QShortcut(keys, &window);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
    }
    view->Show(kLetter, kLetterSentences);
    key(Qt::Key_T);
    key(Qt::Key_F11);
    key(Qt::Key_M);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(view->Open());
}

TEST_F(Reading, AScreenReaderFindsAReadOnlyTextWithAllOfIt) {
    view->Show(kLetter, kLetterSentences);
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(text());
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Recognised text");
    EXPECT_EQ(a11y->role(), QAccessible::EditableText);
    EXPECT_TRUE(a11y->state().readOnly);
    EXPECT_TRUE(a11y->state().multiLine);
    EXPECT_TRUE(a11y->state().focused);
    ASSERT_NE(a11y->parent(), nullptr);
    EXPECT_EQ(a11y->parent()->role(), QAccessible::Document) << "a document holds the text";
    EXPECT_EQ(a11y->parent()->indexOfChild(a11y), 0);
    ASSERT_NE(a11y->textInterface(), nullptr);
    QString all = a11y->textInterface()->text(0, a11y->textInterface()->characterCount());
    all.replace(QChar::ParagraphSeparator, '\n');
    EXPECT_EQ(all, kLetter);
}

TEST_F(Reading, CtrlPlusAndMinusChangeThePrintWithinItsBoundsAndItIsKept) {
    view->Show(kLetter, kLetterSentences);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int points;
    } presses[] = {
        {"Ctrl+Plus", Qt::Key_Plus, Qt::ControlModifier, 40},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 44},
        {"Ctrl and the keypad's plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 48},
        {"Ctrl+Minus", Qt::Key_Minus, Qt::ControlModifier, 44},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        log.clear();
        key(press.key, press.modifiers);
        EXPECT_EQ(view->TextPoints(), press.points);
        EXPECT_EQ(text()->font().pointSize(), press.points);
        const QString size = QString("Text size %1 points").arg(press.points);
        EXPECT_EQ(said(), std::vector<std::string>{size.toStdString()});
        EXPECT_EQ(notice(), size);
        EXPECT_EQ(stored(ReadingView::kTextSizeKey).toInt(), press.points);
    }
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view->TextPoints(), ReadingView::kMaxPoints);
    EXPECT_EQ(said().back(), "The largest text size: 96 points");
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->TextPoints(), ReadingView::kMinPoints);
    EXPECT_EQ(said().back(), "The smallest text size: 28 points");
    ReadingView next(&window);
    next.SetProfilePath(profile());
    EXPECT_EQ(next.TextPoints(), ReadingView::kMinPoints) << "the next start keeps the size";
}

// Each scheme shows its own two colours, the mark of the spoken sentence stands out against
// both, and Ctrl+K goes round them, keeping the last.
TEST_F(Reading, CtrlKGoesThroughTheSchemesEachWithAMarkThatStandsOut) {
    view->Show(kLetter, kLetterSentences);
    const struct {
        Colours colours;
        const char* stored;
        const char* name;
        QColor text, field;
    } schemes[] = {
        {Colours::BlackOnWhite, "BlackOnWhite", "Black on white", Qt::black, Qt::white},
        {Colours::WhiteOnBlack, "WhiteOnBlack", "White on black", Qt::white, Qt::black},
        {Colours::YellowOnBlack, "YellowOnBlack", "Yellow on black", QColor(255, 255, 0),
         Qt::black},
    };
    for (size_t i = 0; i < std::size(schemes); ++i) {
        const auto& scheme = schemes[i];
        SCOPED_TRACE(scheme.name);
        if (i > 0) {
            log.clear();
            key(Qt::Key_K, Qt::ControlModifier);
            EXPECT_EQ(said(), std::vector<std::string>{scheme.name});
            EXPECT_EQ(stored(ReadingView::kColoursKey).toString(), scheme.stored);
            EXPECT_EQ(notice(), scheme.name);
            view->findChild<PictureNotice*>("readingNotice")->Withdraw();
        }
        EXPECT_EQ(view->Scheme(), scheme.colours);
        view->Highlight(-1);
        const auto [field, ink] = twoCommonest(shown());
        EXPECT_EQ(QColor(field), scheme.field);
        EXPECT_EQ(QColor(ink), scheme.text);
        view->Highlight(1);
        const QImage marked = shown();
        view->Highlight(-1);
        const QImage plain = shown();
        QHash<QRgb, int> brought; // the colours the mark brought
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) != plain.pixel(x, y))
                    ++brought[marked.pixel(x, y)];
        ASSERT_GT(brought.size(), 1) << "the sentence is marked";
        const auto [mark, markInk] = twoCommonest(brought);
        EXPECT_GE(contrast(mark, scheme.field), 3.0) << "the mark stands out from the page";
        EXPECT_GE(contrast(markInk, mark), 4.5) << "and its words are readable on it";
    }
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(view->Scheme(), Colours::BlackOnWhite) << "round again";
    key(Qt::Key_K, Qt::ControlModifier);
    ReadingView next(&window);
    next.SetProfilePath(profile());
    EXPECT_EQ(next.Scheme(), Colours::WhiteOnBlack) << "the next start keeps the colours";
}

// Nonsense in the profile is the default, never a crash or a size outside the bounds.
TEST_F(Reading, NonsenseInTheProfileReadsAsTheDefaults) {
    const struct {
        const char* size;
        const char* colours;
        int points;
        Colours scheme;
    } cases[] = {
        {"abc", "Purple", ReadingView::kDefaultPoints, Colours::BlackOnWhite},
        {"5", "blackonwhite", ReadingView::kDefaultPoints, Colours::BlackOnWhite},
        {"200", "", ReadingView::kDefaultPoints, Colours::BlackOnWhite},
        {"-40", "Yellow on black", ReadingView::kDefaultPoints, Colours::BlackOnWhite},
        {"99999999999", "2", ReadingView::kDefaultPoints, Colours::BlackOnWhite},
        {"28", "YellowOnBlack", 28, Colours::YellowOnBlack},
        {"96", "WhiteOnBlack", 96, Colours::WhiteOnBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " / " + c.colours);
        QDir().mkpath(QFileInfo(profile()).absolutePath());
        QFile file(profile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[viewer]\nReadingTextSize=") + c.size +
                   "\nReadingColours=" + c.colours + "\n");
        file.close();
        ReadingView read(&window);
        read.SetProfilePath(profile());
        EXPECT_EQ(read.TextPoints(), c.points);
        EXPECT_EQ(read.Scheme(), c.scheme);
    }
}

// The user's own profile, read when the view first shows: by then the engine has read it and
// set a broken one aside.
TEST(ReadingProfile, TheUsersOwnIsReadAtTheFirstShow) {
    const QString path = CaptureProfile::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[viewer]\nReadingTextSize=60\nReadingColours=YellowOnBlack\n");
    }
    QWidget window;
    ReadingView view(&window);
    EXPECT_EQ(view.TextPoints(), ReadingView::kDefaultPoints);
    view.Show("Text.", {});
    EXPECT_EQ(view.TextPoints(), 60);
    EXPECT_EQ(view.Scheme(), Colours::YellowOnBlack);
    QFile::remove(path);
}

TEST_F(Reading, TheMarkedSentenceIsScrolledIntoView) {
    QString page;
    QList<std::pair<int, int>> sentences;
    for (int i = 0; i < 40; ++i) {
        const QString sentence = QString("This is sentence number %1 of the page.").arg(i + 1);
        sentences.append({int(page.size()), int(sentence.size())});
        page += sentence + (i % 4 == 3 ? "\n" : " ");
    }
    view->Show(page.trimmed(), sentences);
    QScrollBar* bar = text()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the text is longer than the view";
    const auto inView = [&](int sentence) {
        QTextCursor at(text()->document());
        at.setPosition(sentences[sentence].first);
        const QRect first = text()->cursorRect(at);
        at.setPosition(sentences[sentence].first + sentences[sentence].second);
        const QRect last = text()->cursorRect(at);
        return first.top() >= 0 && last.bottom() <= text()->viewport()->height();
    };
    for (const int sentence : {12, 25, 39, 3, 0}) {
        SCOPED_TRACE(sentence);
        view->Highlight(sentence);
        EXPECT_EQ(view->Highlighted(), sentence);
        EXPECT_TRUE(inView(sentence));
    }
    EXPECT_EQ(bar->value(), 0);
    // Ranges that do not lie in the text, and sentences that are not there, mark nothing.
    view->Show("Short.", {{0, 6}, {4, 100}, {-1, 2}});
    for (const int sentence : {1, 2, 3, -5}) {
        view->Highlight(sentence);
        EXPECT_TRUE(text()->extraSelections().isEmpty()) << sentence;
    }
    view->Highlight(0);
    EXPECT_EQ(text()->extraSelections().size(), 1);
}

TEST_F(Reading, TheKeysScrollByALineAPageAndToTheEnds) {
    QString page;
    for (int i = 0; i < 60; ++i)
        page += QString("Line %1 of a long page.\n").arg(i);
    view->Show(page, {});
    QScrollBar* bar = text()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    const int line = QFontMetrics(text()->font()).lineSpacing();
    key(Qt::Key_Down);
    EXPECT_EQ(bar->value(), line);
    key(Qt::Key_Up);
    EXPECT_EQ(bar->value(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_EQ(bar->value(), bar->pageStep());
    key(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    key(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), bar->maximum() - bar->pageStep());
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(Reading, TheReadingsKeysAskForTheirStepsAndTheViewStays) {
    view->Show(kLetter, kLetterSentences);
    QSignalSpy steered(view.get(), &ReadingView::Steered);
    using Step = ReadingView::Step;
    const struct {
        const char* name;
        int key;
        Step step;
    } presses[] = {
        {"Space", Qt::Key_Space, Step::PauseOrResume}, {"Left", Qt::Key_Left, Step::Previous},
        {"Right", Qt::Key_Right, Step::Next},          {"Home", Qt::Key_Home, Step::FromTop},
        {"Return", Qt::Key_Return, Step::FromCursor},  {"Enter", Qt::Key_Enter, Step::FromCursor},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        steered.clear();
        key(press.key);
        ASSERT_EQ(steered.count(), 1);
        EXPECT_EQ(steered.first().at(0).value<Step>(), press.step);
        EXPECT_TRUE(view->Open());
        EXPECT_TRUE(text()->hasFocus());
    }
}

TEST_F(Reading, CtrlUpAndDownChangeTheRateWithinItsBoundsAndItIsKept) {
    view->Show(kLetter, kLetterSentences);
    EXPECT_EQ(view->Rate(), ReadingView::kNoRate); // the user's own rate of the service
    QSignalSpy changed(view.get(), &ReadingView::RateChanged);
    QScrollBar* bar = text()->verticalScrollBar();
    const int scrolled = bar->value();
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->Rate(), 10);
    EXPECT_EQ(said(), std::vector<std::string>{"Faster: speech rate 10"});
    EXPECT_EQ(notice(), "Faster: speech rate 10");
    EXPECT_EQ(stored(ReadingView::kRateKey).toInt(), 10);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->Rate(), -10);
    EXPECT_EQ(said().back(), "Slower: speech rate -10");
    EXPECT_EQ(bar->value(), scrolled) << "Ctrl and an arrow do not scroll";
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->Rate(), -100);
    EXPECT_EQ(said().back(), "The slowest speech");
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->Rate(), 100);
    EXPECT_EQ(said().back(), "The fastest speech");
    EXPECT_EQ(changed.count(), 3 + 9 + 20); // each change, no bound
    EXPECT_EQ(changed.last().at(0).toInt(), 100);
    ReadingView next(&window);
    next.SetProfilePath(profile());
    EXPECT_EQ(next.Rate(), 100) << "the next start keeps the rate";
    for (const char* nonsense : {"1000", "-101", "fast"}) {
        QSettings(profile(), QSettings::IniFormat)
            .setValue(QStringLiteral("viewer/") + ReadingView::kRateKey, nonsense);
        next.SetProfilePath(profile());
        EXPECT_EQ(next.Rate(), ReadingView::kNoRate) << nonsense;
    }
}

// Forty sentences, one a line: more than the view shows at once.
std::pair<QString, QList<std::pair<int, int>>> longPage() {
    QString page;
    QList<std::pair<int, int>> sentences;
    for (int i = 0; i < 40; ++i) {
        const QString line = QString("Sentence %1 of a long page.").arg(i);
        sentences.append({static_cast<int>(page.size()), static_cast<int>(line.size())});
        page += line + "\n";
    }
    return {page, sentences};
}

// Wherever the spoken sentence lies, the answer to a key shows clear of it.
TEST_F(Reading, AnAnswerNeverCoversTheSentenceBeingRead) {
    const auto [page, sentences] = longPage();
    view->Show(page, sentences);
    auto* answer = view->findChild<PictureNotice*>("readingNotice");
    for (const int sentence : {0, 1, 2, 3, 4, 5, 6, 20, 39}) {
        SCOPED_TRACE(sentence);
        view->Highlight(sentence);
        view->Tell("Paused", "Paused", 3000);
        ASSERT_TRUE(answer->isVisible());
        QTextCursor at(text()->document());
        at.setPosition(sentences[sentence].first);
        const QRect first = text()->cursorRect(at);
        at.setPosition(sentences[sentence].first + sentences[sentence].second);
        const QRect marked = QRect(first.topLeft(), text()->cursorRect(at).bottomRight())
                                 .translated(text()->viewport()->mapTo(view.get(), QPoint()));
        EXPECT_FALSE(answer->geometry().intersects(marked))
            << "answer " << answer->geometry().y() << "+" << answer->geometry().height()
            << ", sentence " << marked.y() << "+" << marked.height();
    }
}

TEST_F(Reading, EnterReadsFromTheSentenceAtTheCursorOrElseTheFirstInSight) {
    view->Show(kLetter, kLetterSentences);
    QTextCursor cursor = text()->textCursor();
    for (const auto& [position, sentence] :
         std::vector<std::pair<int, int>>{{0, 0}, {43, 0}, {46, 1}, {70, 2}, {96, 2}}) {
        cursor.setPosition(position);
        text()->setTextCursor(cursor);
        EXPECT_EQ(view->SentenceAtCursor(), sentence) << position;
    }
    const auto [page, sentences] = longPage();
    view->Show(page, sentences);
    key(Qt::Key_PageDown);
    const int inSight = view->SentenceAtCursor(); // the cursor at the top is out of sight now
    EXPECT_GT(inSight, 2);
    QTextCursor top(text()->document());
    top.setPosition(sentences[inSight].first);
    EXPECT_GE(text()->cursorRect(top).bottom(), 0);
}

// The text's keyboard focus shows as a frame that stands out from the page and from the
// window round the view, and goes with the focus; Tab goes to the window's buttons and back.
TEST_F(Reading, AFocusFrameAndAScrollBarThatStandOutAndTabComesBack) {
    QString page;
    for (int i = 0; i < 60; ++i)
        page += QString("Line %1 of a long page.\n").arg(i);
    view->Show(page, {});
    // A light window and a dark one round the view, each with the three schemes.
    for (int turn = 0; turn < 6; ++turn) {
        if (turn == 3) {
            QPalette dark = window.palette();
            dark.setColor(QPalette::Window, QColor(20, 20, 20));
            window.setPalette(dark);
        }
        const QColor around = window.palette().color(QPalette::Window);
        SCOPED_TRACE(ReadingView::ColoursName(view->Scheme()).toStdString());
        ASSERT_TRUE(text()->hasFocus());
        QImage image = shown();
        const QColor outer = image.pixelColor(1, image.height() / 2);
        const QColor inner = image.pixelColor(ReadingView::kFocusFramePx - 1, image.height() / 2);
        const QColor field = text()->palette().color(QPalette::Base);
        EXPECT_EQ(outer, view->FocusFrameOuterColour());
        EXPECT_EQ(inner, view->FocusFrameColour());
        EXPECT_GE(contrast(outer, around), 3.0);
        EXPECT_GE(contrast(inner, field), 3.0);
        // The scroll bar: its handle against its groove, as plain as the words.
        QScrollBar* bar = text()->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const auto [first, second] =
            twoCommonest(bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
        EXPECT_GE(contrast(QColor(first), QColor(second)), 3.0);
        EXPECT_GE(bar->width(), 20);

        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), before);
        image = shown();
        EXPECT_EQ(image.pixelColor(1, image.height() / 2), field) << "no frame without focus";
        key(Qt::Key_Tab);
        EXPECT_TRUE(text()->hasFocus()) << "Tab comes back to the text";
        key(Qt::Key_K, Qt::ControlModifier);
    }
}

TEST_F(Reading, CtrlASelectsAllAndCtrlCCopiesTheSelectionOrElseAll) {
    view->Show(kLetter, kLetterSentences);
    QApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), kLetter) << "nothing selected: all of it";
    EXPECT_EQ(said().back(), "Copied");
    QTextCursor part(text()->document());
    part.setPosition(5);
    part.setPosition(15, QTextCursor::KeepAnchor);
    text()->setTextCursor(part);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Mrs. Brown");
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text()->textCursor().selectionStart(), 0);
    EXPECT_EQ(text()->textCursor().selectionEnd(), kLetter.size());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), kLetter) << "paragraphs as lines";
}

// Ctrl+S: the text beside the snapshots, as a file of UTF-8 named as they are.
class ReadingSave : public Reading {
protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + folder().toLocal8Bit() + "\"\n");
        dirs.close();
        Reading::SetUp();
    }
    void TearDown() override {
        QFile::remove(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
        Reading::TearDown();
    }
    QString folder() const { return pictures.filePath("Bilder"); }
    QStringList files() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir pictures;
};

TEST_F(ReadingSave, CtrlSSavesTheTextAsUtf8BesideTheSnapshots) {
    const QString german = QString::fromUtf8("Zur Einnahme: 3× täglich 1,5 mg.\nÜberdosis ß");
    view->Show(german, {{0, 32}, {33, 11}});
    key(Qt::Key_S, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier);
    const QStringList saved = files();
    ASSERT_EQ(saved.size(), 2) << saved.join(", ").toStdString();
    for (const QString& name : saved)
        EXPECT_TRUE(name.startsWith("Tavelin ") && name.endsWith(".txt")) << name.toStdString();
    QFile file(QDir(folder()).filePath(saved[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (german + "\n").toUtf8());
    EXPECT_TRUE(notice().startsWith("Text saved in " + folder() + " as Tavelin "));
    EXPECT_EQ(said().back(), ("Text saved in " + folder()).toStdString());
}

TEST_F(ReadingSave, WhatCannotBeSavedIsSaidAndNothingIsLeft) {
    QFile blocker(folder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    view->Show(kLetter, kLetterSentences);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(notice().startsWith("The text could not be saved: ")) << notice().toStdString();
    EXPECT_TRUE(notice().contains(folder()));
    EXPECT_EQ(said().back(), notice().toStdString());
    QFile::remove(folder());
    view->Show("  \n ", {});
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(said().back(), "There is no text to save.");
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

} // namespace
