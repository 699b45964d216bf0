// The held picture magnified in the viewer: steps from the whole picture to eight times, around
// the middle of the view, smooth, moved over by the arrows without leaving the picture; the
// keys work only on a still picture and the freeze's end brings the whole picture back.

#include "app/FreezeAndSnapshot.h"
#include "app/FrozenPicture.h"
#include "app/PictureArea.h"
#include "app/PictureNotice.h"
#include "app/ReadingView.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QSize kView(640, 360);
constexpr int kCells = 8; // cells across and down

// A known picture: 8 by 8 cells, each of a colour of its own.
QColor cellColour(int column, int row) {
    return QColor(30 * column + 10, 30 * row + 10, 255 - 15 * (column + row));
}

QPixmap cellPicture() {
    QPixmap picture(kView);
    QPainter painter(&picture);
    const int w = kView.width() / kCells, h = kView.height() / kCells;
    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells; ++column)
            painter.fillRect(column * w, row * h, w, h, cellColour(column, row));
    return picture;
}

class Still : public testing::Test {
protected:
    void SetUp() override {
        window.resize(kView);
        still = new FrozenPicture(&window);
        still->setGeometry(QRect(QPoint(), kView));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        still->Hold(cellPicture());
    }
    QImage shown() { return still->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Where a point of the frame is in the view now.
    QPoint inView(QPointF frame) {
        const QPointF middle(kView.width() / 2.0, kView.height() / 2.0);
        return (middle + (frame - still->Centre()) * still->Zoom()).toPoint();
    }

    QWidget window;
    FrozenPicture* still = nullptr;
};

TEST_F(Still, StepsFromTheWholePictureToEightTimesAndNoFurther) {
    std::vector<qreal> steps{still->Zoom()};
    while (still->ZoomIn())
        steps.push_back(still->Zoom());
    EXPECT_EQ(steps, (std::vector<qreal>{1, 1.5, 2, 3, 4, 6, 8}));
    EXPECT_FALSE(still->ZoomIn());
    EXPECT_EQ(still->Zoom(), 8);
    EXPECT_TRUE(still->ZoomOut());
    EXPECT_EQ(still->Zoom(), 6);
    EXPECT_TRUE(still->Fit());
    EXPECT_EQ(still->Zoom(), 1);
    EXPECT_FALSE(still->ZoomOut());
    EXPECT_FALSE(still->Fit());
    EXPECT_EQ(shown(), cellPicture().toImage().convertToFormat(QImage::Format_RGB32))
        << "the whole picture again, pixel for pixel";
}

TEST_F(Still, AtTwiceTheCellsAreTwiceAsLargeAroundTheMiddleAndTheirEdgesSmooth) {
    ASSERT_TRUE(still->ZoomIn());
    ASSERT_TRUE(still->ZoomIn());
    ASSERT_EQ(still->Zoom(), 2);
    const QImage image = shown();
    const int w = kView.width() / kCells, h = kView.height() / kCells;
    int checked = 0;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const QPoint at = inView(QPointF((column + 0.5) * w, (row + 0.5) * h));
            if (!image.rect().contains(at))
                continue;
            ++checked;
            EXPECT_EQ(QColor(image.pixel(at)), cellColour(column, row)) << column << "," << row;
            // Twice as large: a quarter cell from its middle is still the cell.
            const QPoint quarter = at + QPoint(w / 2 - 2, h / 2 - 2);
            if (image.rect().contains(quarter)) {
                EXPECT_EQ(QColor(image.pixel(quarter)), cellColour(column, row));
            }
        }
    }
    EXPECT_EQ(checked, 16) << "the middle four by four cells are in view";
    // Between two cells the colours blend (smooth), they do not jump (blocky).
    const int edge = inView(QPointF(4 * w, 0)).x();
    const int y = inView(QPointF(0, 4.5 * h)).y();
    const int left = qRed(image.pixel(edge - 4, y)), right = qRed(image.pixel(edge + 3, y));
    ASSERT_LT(left, right);
    bool between = false;
    for (int x = edge - 3; x < edge + 3; ++x)
        between = between || (qRed(image.pixel(x, y)) > left && qRed(image.pixel(x, y)) < right);
    EXPECT_TRUE(between) << "smooth, not blocky";
}

TEST_F(Still, TheMiddleOfTheViewStaysPutFromStepToStep) {
    ASSERT_TRUE(still->ZoomIn());
    ASSERT_TRUE(still->ZoomIn()); // 2x
    ASSERT_TRUE(still->Pan(1, 1));
    const QPointF looked = still->Centre();
    const QRgb middle = shown().pixel(kView.width() / 2, kView.height() / 2);
    for (int step = 0; step < 3; ++step) { // 3x, 4x, 6x
        ASSERT_TRUE(still->ZoomIn());
        EXPECT_EQ(still->Centre(), looked) << still->Zoom();
        EXPECT_EQ(shown().pixel(kView.width() / 2, kView.height() / 2), middle) << still->Zoom();
    }
}

TEST_F(Still, ThePanMovesAFifthOfTheViewAndStopsAtEachEdge) {
    EXPECT_FALSE(still->Pan(1, 0)) << "the whole picture has nothing beside it";
    ASSERT_TRUE(still->ZoomIn());
    ASSERT_TRUE(still->ZoomIn()); // 2x: the view shows half of each side
    const QPointF start = still->Centre();
    ASSERT_TRUE(still->Pan(1, 0));
    EXPECT_DOUBLE_EQ(still->Centre().x() - start.x(), kView.width() / 5.0 / 2.0);
    EXPECT_EQ(still->Centre().y(), start.y());
    const struct {
        const char* edge;
        int dx, dy;
        QPoint corner; // of the view
        QPoint cell;   // of the picture that must show there
    } edges[] = {
        {"right", 1, 0, {kView.width() - 1, kView.height() / 2}, {kCells - 1, -1}},
        {"bottom", 0, 1, {kView.width() / 2, kView.height() - 1}, {-1, kCells - 1}},
        {"left", -1, 0, {0, kView.height() / 2}, {0, -1}},
        {"top", 0, -1, {kView.width() / 2, 0}, {-1, 0}},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.edge);
        int moves = 0;
        while (still->Pan(e.dx, e.dy))
            ASSERT_LT(++moves, 20);
        EXPECT_GE(moves, 1);
        EXPECT_FALSE(still->Pan(e.dx, e.dy));
        const QImage image = shown();
        const QColor there(image.pixel(e.corner));
        // The view's edge is the picture's edge: its outer cells, never black beyond them.
        if (e.cell.x() >= 0) {
            EXPECT_EQ(there.red(), cellColour(e.cell.x(), 0).red());
        } else {
            EXPECT_EQ(there.green(), cellColour(0, e.cell.y()).green());
        }
    }
}

TEST_F(Still, LettingGoBringsTheWholePictureBackAtTheNextHold) {
    ASSERT_TRUE(still->ZoomIn());
    ASSERT_TRUE(still->Pan(1, 1));
    still->Release();
    EXPECT_EQ(still->Zoom(), 1);
    EXPECT_FALSE(still->ZoomIn()) << "nothing held, nothing magnified";
    still->Hold(cellPicture());
    EXPECT_EQ(still->Zoom(), 1);
    EXPECT_EQ(still->Centre(), QPointF(kView.width() / 2.0, kView.height() / 2.0));
}

TEST_F(Still, ASmallerWindowKeepsTheViewOnThePicture) {
    for (int i = 0; i < 6; ++i)
        still->ZoomIn(); // 8x
    while (still->Pan(1, 1)) {
    }
    window.resize(320, 180);
    still->setGeometry(0, 0, 320, 180);
    // Fitted into the half-size view, then magnified eight times; the corner stays in it.
    const QImage image = shown();
    EXPECT_EQ(QColor(image.pixel(319, 179)), cellColour(kCells - 1, kCells - 1));
    EXPECT_FALSE(still->Pan(1, 1));
}

// What reading aloud recognises: the held picture whole, however it is magnified on the screen.
TEST(StillHeld, TheHeldPictureIsTheWholeOneAndFreezingTwiceHoldsTheFirst) {
    QWidget window;
    window.resize(kView);
    PictureArea picture(&window);
    picture.setGeometry(QRect(QPoint(), kView));
    bool live = false;
    FreezeAndSnapshot freeze(
        window, picture, [&] { return live; }, [] { return nullptr; });
    freeze.PlaceIn(picture.geometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(freeze.Freeze()) << "nothing live to hold";
    EXPECT_TRUE(freeze.HeldPicture().isNull());
    live = true;
    const QImage shown = picture.grab().toImage();
    ASSERT_TRUE(freeze.Freeze());
    EXPECT_EQ(freeze.HeldPicture(), shown);
    freeze.ZoomStill(1);
    freeze.ZoomStill(1);
    EXPECT_EQ(freeze.HeldPicture(), shown) << "whole, not the magnified part";
    EXPECT_TRUE(freeze.Freeze()) << "already held";
    EXPECT_EQ(window.findChild<FrozenPicture*>()->Zoom(), 2) << "and left as it was";
    freeze.ReleaseFreeze();
    EXPECT_TRUE(freeze.HeldPicture().isNull());
}

// The keys in the main window, with the simulated magnifier streaming.
class StillKeys : public MainWindowTest {
protected:
    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.spoken.debug=true"));
        ASSERT_NO_FATAL_FAILURE(startWindow(true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return device().frames() >= 10; }, 10000));
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
    QImage pictureShown() {
        return dlg->grab(dlg->findChild<QWidget*>("picture1003")->geometry())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    FrozenPicture* still() { return dlg->findChild<FrozenPicture*>("frozenPicture"); }
    QString mark() { return dlg->findChild<PictureNotice*>("frozenMark")->text(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    std::vector<std::string> said() const { return log.said(); }

    testsupport::LogCapture log;
};

TEST_F(StillKeys, LiveCtrlPlusAndMinusStepTheDevicesZoomAndTheOtherKeysDoNothing) {
    using platform::sim::Property;
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(device().value(Property::Zoom), 5);
    key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(device().value(Property::Zoom), 3);
    EXPECT_EQ(said(), (std::vector<std::string>{"Magnification 12x", "Magnification 10x",
                                                "Magnification 8x"}));
    log.clear();
    key(Qt::Key_Right);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(still()->isVisible());
    EXPECT_EQ(device().writes(Property::Zoom), 3u);
    EXPECT_EQ(said(), std::vector<std::string>{});
}

TEST_F(StillKeys, TheLimitsOfTheStillAreSaidAndShownOnceUntilLeft) {
    key(Qt::Key_Space);
    for (int press = 0; press < 9; ++press)
        key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(still()->Zoom(), 8);
    const auto count = [&](const std::string& text) {
        const auto all = said();
        return std::count(all.begin(), all.end(), text);
    };
    EXPECT_EQ(count("Zoom 8x"), 2) << "reached, then the end once";
    log.clear();
    for (int press = 0; press < 40; ++press)
        key(Qt::Key_Left);
    EXPECT_EQ(said(), std::vector<std::string>{"The edge of the picture"});
    auto* notice = dlg->findChild<PictureNotice*>("pictureNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("The edge of the picture"));
    // Away from the edge and back: said again, once.
    key(Qt::Key_Right);
    for (int press = 0; press < 3; ++press)
        key(Qt::Key_Left);
    EXPECT_EQ(count("The edge of the picture"), 2);
    // Another edge is another limit.
    log.clear();
    for (int press = 0; press < 40; ++press)
        key(Qt::Key_Up);
    EXPECT_EQ(said(), std::vector<std::string>{"The edge of the picture"});
}

TEST_F(StillKeys, FrozenEachKeyOfTheZoomWorksIsShownAndSaid) {
    key(Qt::Key_Space);
    ASSERT_TRUE(still()->isVisible());
    const QImage held = pictureShown();
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        qreal zoom;
    } presses[] = {
        {"Ctrl+Plus", Qt::Key_Plus, Qt::ControlModifier, 1.5},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 2},
        {"Ctrl and the keypad's plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 3},
        {"Ctrl+Minus", Qt::Key_Minus, Qt::ControlModifier, 2},
        {"Ctrl and the keypad's minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier,
         1.5},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, 1},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        log.clear();
        key(press.key, press.modifiers);
        EXPECT_EQ(still()->Zoom(), press.zoom);
        const QString factor = QLocale().toString(press.zoom);
        EXPECT_EQ(said(), std::vector<std::string>{("Zoom " + factor + "x").toStdString()});
        EXPECT_EQ(mark(), press.zoom > 1 ? "Frozen, zoom " + factor + "x" : QString("Frozen"));
        if (press.zoom > 1) {
            EXPECT_NE(pictureShown(), held);
        }
    }
    EXPECT_EQ(pictureShown(), held) << "fitted again, the held picture as it was";
}

TEST_F(StillKeys, TheArrowsMoveOverTheMagnifiedPictureAndTheEndOfTheFreezeResets) {
    key(Qt::Key_Space);
    key(Qt::Key_Left); // the whole picture: the arrows are not the still's yet
    EXPECT_EQ(said(), std::vector<std::string>{"Frozen"});
    key(Qt::Key_Plus, Qt::ControlModifier);
    const QPointF middle = still()->Centre();
    key(Qt::Key_Right);
    EXPECT_GT(still()->Centre().x(), middle.x());
    key(Qt::Key_Down);
    EXPECT_GT(still()->Centre().y(), middle.y());
    log.clear();
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(said().back(), "The edge of the picture");
    key(Qt::Key_Space); // live again
    EXPECT_FALSE(still()->isVisible());
    key(Qt::Key_Space);
    EXPECT_EQ(still()->Zoom(), 1);
    EXPECT_EQ(mark(), "Frozen");
}

TEST_F(StillKeys, ASnapshotOfTheMagnifiedPictureIsWhatTheScreenShows) {
    QTemporaryDir pictures;
    QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + pictures.path().toLocal8Bit() + "\"\n");
    dirs.close();
    key(Qt::Key_Space);
    key(Qt::Key_Plus, Qt::ControlModifier);
    key(Qt::Key_Plus, Qt::ControlModifier);
    key(Qt::Key_Left);
    const QImage shown = pictureShown();
    key(Qt::Key_S, Qt::ControlModifier);
    const QStringList saved = QDir(pictures.path()).entryList({"*.png"});
    QFile::remove(dirs.fileName());
    ASSERT_EQ(saved.size(), 1);
    QImage file =
        QImage(QDir(pictures.path()).filePath(saved.first())).convertToFormat(QImage::Format_RGB32);
    QImage expected = shown;
    // The viewer's own mark is not in the file; everything else is.
    const QRect markAt =
        dlg->findChild<PictureNotice*>("frozenMark")->geometry().translated(0, -70);
    for (QImage* image : {&file, &expected}) {
        QPainter blank(image);
        blank.fillRect(markAt, Qt::magenta);
    }
    EXPECT_EQ(file, expected);
}

// Over a magnified still picture the reading view's keys are its own: none reaches the
// picture or the snapshot beneath.
TEST_F(StillKeys, AnOpenReadingViewKeepsItsOwnKeys) {
    QTemporaryDir pictures;
    QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + pictures.path().toLocal8Bit() + "\"\n");
    dirs.close();
    key(Qt::Key_Space);
    key(Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(still()->Zoom(), 1.5);
    const QPointF looked = still()->Centre();
    ReadingView view(dlg.get());
    view.PlaceIn(dlg->findChild<QWidget*>("picture1003")->geometry());
    view.Show("Some text.", {{0, 10}});
    ASSERT_TRUE(view.isAncestorOf(QApplication::focusWidget()));
    const int points = view.TextPoints();
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view.TextPoints(), points + ReadingView::kPointStep);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view.TextPoints(), points);
    key(Qt::Key_0, Qt::ControlModifier);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(still()->Zoom(), 1.5) << "the text changed, not the picture under it";
    EXPECT_EQ(still()->Centre(), looked);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(QDir(pictures.path()).entryList({"*.txt"}).size(), 1);
    EXPECT_EQ(QDir(pictures.path()).entryList({"*.png"}), QStringList()) << "no snapshot";
    QFile::remove(dirs.fileName());
    view.Close();
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(still()->Zoom(), 2) << "closed, the keys are the picture's again";
    key(Qt::Key_Right);
    EXPECT_GT(still()->Centre().x(), looked.x());
}

} // namespace
