// Space holds the picture still while the device streams on; Ctrl+S keeps the picture on the
// screen as a PNG file in the user's Pictures folder, or says why it could not.

#include "app/PictureNotice.h"
#include "app/Snapshot.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

using platform::sim::Fault;
using platform::sim::Property;

// Every entry of a folder, hidden ones (a temporary file) included.
QStringList everything(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class Freeze : public MainWindowTest {
protected:
    void start(bool plugged = true) {
        ASSERT_NO_FATAL_FAILURE(startWindow(plugged));
        if (plugged) {
            ASSERT_TRUE(waitFrames(10));
        }
    }
    bool waitFrames(uint64_t more) {
        const uint64_t start = device().frames();
        return QTest::qWaitFor([&] { return device().frames() >= start + more; }, 10000);
    }
    QImage pictureShown() { // the window's picture area, as it is painted now
        return dlg->grab(dlg->findChild<QWidget*>("picture1003")->geometry()).toImage();
    }
    PictureNotice* notice(const char* name) { return dlg->findChild<PictureNotice*>(name); }
    QWidget* frozen() { return dlg->findChild<QWidget*>("frozenPicture"); }
};

TEST_F(Freeze, SpaceHoldsThePictureWhileTheDeviceStreamsOnAndSpaceLetsItGo) {
    start();
    const QImage live = pictureShown();
    ASSERT_TRUE(waitFrames(5));
    EXPECT_NE(pictureShown(), live) << "the live picture changes from frame to frame";
    QTest::keyClick(dlg.get(), Qt::Key_Space);
    ASSERT_TRUE(frozen()->isVisible());
    EXPECT_TRUE(notice("frozenMark")->isVisible());
    EXPECT_EQ(notice("frozenMark")->text(), QStringLiteral("Frozen"));
    EXPECT_EQ(dlg->findChild<QWidget*>("picture1003")->accessibleName(), "Frozen picture");
    const QImage held = pictureShown();
    ASSERT_TRUE(waitFrames(10)); // the device streams on
    EXPECT_EQ(pictureShown(), held);
    QTest::keyClick(dlg.get(), Qt::Key_Space);
    EXPECT_FALSE(frozen()->isVisible());
    EXPECT_FALSE(notice("frozenMark")->isVisible());
    ASSERT_TRUE(waitFrames(5));
    EXPECT_NE(pictureShown(), held);
}

TEST_F(Freeze, SpaceOnAFocusedButtonFreezesAndEnterPressesTheButton) {
    start();
    StripButton* magnification =
        dlg->findChild<CommandToolbar*>()->Button(device::ID_MAGNIFICATION);
    magnification->setFocus();
    QTest::keyClick(magnification, Qt::Key_Space);
    EXPECT_TRUE(frozen()->isVisible());
    EXPECT_EQ(device().writes(Property::Zoom), 0u);
    QTest::keyClick(magnification, Qt::Key_Return);
    EXPECT_EQ(device().writes(Property::Zoom), 1u);
}

TEST_F(Freeze, AnUnplugLetsTheFrozenPictureGoAndWithoutADeviceSpaceHoldsNothing) {
    start();
    QTest::keyClick(dlg.get(), Qt::Key_Space);
    ASSERT_TRUE(frozen()->isVisible());
    bus.unplug("magnifier");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frozen()->isVisible(); }, 5000));
    EXPECT_FALSE(notice("frozenMark")->isVisible());
    QTest::keyClick(dlg.get(), Qt::Key_Space);
    EXPECT_FALSE(frozen()->isVisible());
}

// The user's Pictures folder is what the XDG user-dirs file of the test's config home says.
class Snapshots : public Freeze {
protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QByteArray("XDG_PICTURES_DIR=\"") + folder().toLocal8Bit() + "\"\n");
    }
    void TearDown() override {
        QFile::remove(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
    }
    QString folder() const { return pictures.filePath("My Pictures"); }
    QStringList saved() const {
        return QDir(folder()).entryList({"*.png"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir pictures;
};

TEST_F(Snapshots, CtrlSSavesThePictureOnTheScreenAndSaysSo) {
    start();
    ASSERT_EQ(SnapshotFolder(), folder());
    QTest::keyClick(dlg.get(), Qt::Key_Space); // frozen: what is saved is what stays shown
    const QImage shown = pictureShown().convertToFormat(QImage::Format_RGB32);
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saved().size(), 1);
    EXPECT_TRUE(saved().first().startsWith("Tavelin "));
    QImage file =
        QImage(QDir(folder()).filePath(saved().first())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(file.size(), shown.size());
    // Equal everywhere but under the frozen mark, which the screen shows over the picture.
    QImage expected = shown;
    const QRect mark = notice("frozenMark")->geometry().translated(0, -70);
    const QRgb underMark = file.pixel(mark.center());
    for (QImage* image : {&file, &expected}) {
        QPainter blank(image);
        blank.fillRect(mark, Qt::magenta);
    }
    EXPECT_EQ(file, expected);
    EXPECT_NE(shown.pixel(mark.center()), underMark); // the file has the picture there
    ASSERT_TRUE(notice("pictureNotice")->isVisible());
    // A folder outside the home folder is named by its path.
    EXPECT_EQ(notice("pictureNotice")->text(), "Saved in " + folder() + " as " + saved().first());
    // The frozen mark is the viewer's own, not part of the picture.
    EXPECT_TRUE(notice("frozenMark")->isVisible());
}

TEST_F(Snapshots, AFolderThatCannotBeMadeIsSaid) {
    QFile blocker(folder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(notice("pictureNotice")->isVisible());
    EXPECT_TRUE(notice("pictureNotice")->text().startsWith("The picture could not be saved: "))
        << notice("pictureNotice")->text().toStdString();
    EXPECT_TRUE(notice("pictureNotice")->text().contains(folder()));
}

TEST(SnapshotFiles, NamedByDateAndTimeNeverOverwritten) {
    QTemporaryDir dir;
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QDateTime when(QDate(2026, 12, 24), QTime(8, 12, 43));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const SnapshotResult r = SaveSnapshot(picture, dir.path(), when);
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        names << QFileInfo(r.path).fileName();
    }
    EXPECT_EQ(names,
              (QStringList{"Tavelin 2026-12-24 08-12-43.png", "Tavelin 2026-12-24 08-12-43 (2).png",
                           "Tavelin 2026-12-24 08-12-43 (3).png"}));
    EXPECT_FALSE(SaveSnapshot(QImage(), dir.path(), when).saved);
}

TEST_F(Snapshots, WithoutALivePictureNothingIsSavedAndNoNoticeLiesOverAnother) {
    start();
    QTest::keyClick(dlg.get(), Qt::Key_Space);
    ASSERT_TRUE(notice("frozenMark")->isVisible());
    device().setFault(Fault::Vanish, true); // the stream dies under the frozen picture
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice("noPicture")->isVisible(); }, 10000));
    // What the no-picture notice says matters more than the mark it covers.
    EXPECT_FALSE(notice("frozenMark")->isVisible());
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved(), QStringList());
    EXPECT_EQ(notice("pictureNotice")->text(), "There is no live picture to save.");
    EXPECT_TRUE(notice("pictureNotice")->isVisible()) << "the key's answer is shown";
    // The no-picture notice still covers the stalled picture, but without its words.
    EXPECT_TRUE(notice("noPicture")->isVisible());
    EXPECT_EQ(notice("noPicture")->text(), "");
    QTest::keyClick(dlg.get(), Qt::Key_Space); // lets the held picture go
    QTest::keyClick(dlg.get(), Qt::Key_Space); // and holds nothing: none comes
    EXPECT_FALSE(frozen()->isVisible());
    device().setFault(Fault::Vanish, false);
    const uint64_t before = device().frames(); // the device streams again after a restart
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device().frames() > before + 5 && !notice("noPicture")->isVisible(); },
        20000));
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved().size(), 1) << "the live picture again can be saved: "
                                 << notice("pictureNotice")->text().toStdString();
}

TEST_F(Snapshots, WithoutTheMagnifierNothingIsSaved) {
    start(false);
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved(), QStringList());
    ASSERT_TRUE(notice("pictureNotice")->isVisible());
    EXPECT_EQ(notice("pictureNotice")->text(), "There is no live picture to save.");
}

TEST_F(Snapshots, OnAFullDiskNothingIsLeftAndTheFullDiskIsSaid) {
    const SmallDisk disk(folder(), 8192); // room for a cut PNG, not the whole
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    start();
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(notice("pictureNotice")->isVisible());
    EXPECT_EQ(notice("pictureNotice")->text(), "The picture could not be saved: the disk is full");
    EXPECT_EQ(everything(folder()), QStringList{"filler"});
}

// Notices lie where they belong; where two would lie over each other only the more
// important one's words show, and the other's come back when that one goes. The answer to a
// key shows even over the no-picture condition, which keeps covering the picture without
// its words.
TEST(PictureNotices, NeverOverEachOtherTheMostImportantShows) {
    using Place = PictureNotice::Place;
    using Importance = PictureNotice::Importance;
    struct Case {
        const char* name;
        QSize area;
        bool withCondition;
        bool markShown, answerShown;
    };
    const Case cases[] = {
        {"a large area holds the mark and the answer", {1280, 720}, false, true, true},
        {"a small one holds only the answer", {300, 200}, false, false, true},
        {"the condition covers the mark, the answer shows over it", {1280, 720}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(c.area + QSize(0, 70));
        PictureNotice mark(Place::TopLeft, Importance::Mark, &window);
        PictureNotice answer(Place::Centre, Importance::Answer, &window);
        PictureNotice condition(Place::Whole, Importance::Condition, &window);
        const QRect area(QPoint(0, 70), c.area);
        for (PictureNotice* n : {&mark, &answer, &condition})
            n->PlaceIn(area);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        mark.Show("Frozen");
        answer.Show("There is no live picture to save.", 60000);
        if (c.withCondition)
            condition.Show("No picture from the magnifier");
        EXPECT_EQ(mark.isVisible(), c.markShown);
        EXPECT_EQ(answer.isVisible(), c.answerShown);
        EXPECT_EQ(condition.isVisible(), c.withCondition);
        if (c.withCondition) {
            EXPECT_EQ(condition.text(), "") << "its words are held back under the answer";
        }
        for (PictureNotice* n : {&mark, &answer, &condition})
            EXPECT_TRUE(area.contains(n->geometry())) << n->text().toStdString();
        answer.Withdraw();
        if (c.withCondition) {
            EXPECT_TRUE(condition.isVisible());
            EXPECT_EQ(condition.text(), "No picture from the magnifier") << "its words come back";
        }
        condition.Withdraw();
        EXPECT_TRUE(mark.isVisible()) << "the mark comes back";
    }
}

// A shared folder that others may write in: what they put at a name is never replaced or
// written through, and nothing but the picture is left behind.
TEST(SnapshotFiles, WhatIsAtTheNameIsNeitherReplacedNorFollowed) {
    const QDateTime when(QDate(2026, 12, 24), QTime(10, 0, 0));
    const QString first = "Tavelin 2026-12-24 10-00-00.png";
    struct Case {
        const char* name;
        bool victimExists; // the link's target
        bool link;
    };
    const Case cases[] = {
        {"a link to where nothing is yet", false, true},
        {"a link to someone's file", true, true},
        {"a file", true, false},
    };
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir shared, elsewhere;
        const QString victim = elsewhere.filePath("chosen.png");
        if (c.victimExists) {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        const QString planted = QDir(shared.path()).filePath(first);
        if (c.link) {
            ASSERT_TRUE(QFile::link(victim, planted));
        } else {
            ASSERT_TRUE(QFile::copy(victim, planted));
        }
        const SnapshotResult r = SaveSnapshot(picture, shared.path(), when);
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        EXPECT_EQ(QFileInfo(r.path).fileName(), "Tavelin 2026-12-24 10-00-00 (2).png");
        EXPECT_FALSE(QFileInfo(r.path).isSymLink());
        EXPECT_EQ(QImage(r.path).convertToFormat(QImage::Format_RGB32), picture);
        QStringList left = everything(shared.path());
        left.sort();
        EXPECT_EQ(left, (QStringList{"Tavelin 2026-12-24 10-00-00 (2).png", first}));
        EXPECT_EQ(QFileInfo(planted).isSymLink(), c.link);
        QFile theirs(victim);
        if (c.victimExists) {
            ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
            EXPECT_EQ(theirs.readAll(), "theirs");
        } else {
            EXPECT_FALSE(theirs.exists());
        }
    }
}

TEST(SnapshotFiles, OnAFullDiskNothingIsLeftBehind) {
    QTemporaryDir dir;
    const SmallDisk disk(dir.path(), 8192);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) // noise: its PNG is far larger than 8 KiB
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, y % 255));
    const SnapshotResult r = SaveSnapshot(picture, dir.path(), QDateTime::currentDateTime());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.error, "the disk is full");
    EXPECT_EQ(everything(dir.path()), QStringList{"filler"});
}

// The XDG rules: a Pictures folder named by a path that is not absolute is no folder.
TEST(SnapshotFolders, APicturesDirThatIsNotAbsoluteIsIgnored) {
    QTemporaryDir home, config;
    const ScopedEnv homeValue("HOME", QFile::encodeName(home.path()));
    const ScopedEnv configValue("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString pictures = QDir(home.path()).filePath("Pictures");
    const struct {
        QByteArray line;
        QString folder;
    } cases[] = {
        {R"(XDG_PICTURES_DIR="shots")", pictures},
        {R"(XDG_PICTURES_DIR="")", pictures},
        {R"(XDG_PICTURES_DIR="./shots")", pictures},
        {R"(XDG_PICTURES_DIR="$HOME/Bilder")", QDir(home.path()).filePath("Bilder")},
        {R"(XDG_PICTURES_DIR="/srv/shared pictures")", "/srv/shared pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QFile dirs(QDir(config.path()).filePath("user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write(c.line + "\n");
        dirs.close();
        EXPECT_EQ(SnapshotFolder(), c.folder);
    }
    EXPECT_FALSE(
        SaveSnapshot(QImage(8, 8, QImage::Format_RGB32), "shots", QDateTime::currentDateTime())
            .saved);
    EXPECT_FALSE(QFileInfo::exists("shots"));
}

TEST(SnapshotFolders, AFolderInTheHomeIsNamedByItsNameAnyOtherByItsPath) {
    QTemporaryDir home;
    const ScopedEnv homeValue("HOME", QFile::encodeName(home.path()));
    const QDir at(home.path());
    EXPECT_EQ(SnapshotFolderName(at.filePath("Pictures")), "Pictures");
    EXPECT_EQ(SnapshotFolderName(at.filePath("Bilder/")), "Bilder");
    EXPECT_EQ(SnapshotFolderName(at.filePath("Pictures/Tavelin")), at.filePath("Pictures/Tavelin"));
    EXPECT_EQ(SnapshotFolderName(home.path()), home.path());
    EXPECT_EQ(SnapshotFolderName("/srv/shared pictures"), "/srv/shared pictures");
}

} // namespace
