// Space holds the picture still while the device streams on; Ctrl+S keeps the picture on the
// screen as a PNG file in the user's Pictures folder, or says why it could not.

#include "app/PictureNotice.h"
#include "app/Snapshot.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "tests/app/MainWindowTest.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::sim::Property;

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
    EXPECT_EQ(notice("pictureNotice")->text(), "Picture saved: " + saved().first());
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

} // namespace
