// The magnifier under the user's hands, on the real main window, engine and pipeline with the
// simulated magnifier: the status shown at start, the buttons and their keys, the poll and the
// device's own reports, the locked model, Help, and what a screen reader is told.

#include "device/CReadingDlg.h"
#include "device/CommandIds.h"
#include "device/CommandToolbar.h"
#include "device/UserManual.h"
#include "res/resource.h"
#include "tests/app/MainWindowTest.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace device;
using platform::sim::Property;

// Runs `act`; each modal box or pop-up menu that comes up meanwhile goes to the next answer,
// which must close it.
void whileShown(const std::function<void()>& act,
                std::vector<std::function<void(QWidget*)>> answers) {
    size_t next = 0;
    QWidget* last = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activePopupWidget();
        if (!up)
            up = QApplication::activeModalWidget();
        if (!up || up == last || next == answers.size())
            return;
        last = up;
        answers[next++](up);
    });
    poll.start(10);
    QTimer guard; // however the test goes wrong, nothing stays up
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* up = QApplication::activeModalWidget())
            up->close();
    });
    guard.start(10000);
    act();
    const bool allShown = QTest::qWaitFor([&] { return next == answers.size(); }, 5000);
    EXPECT_TRUE(allShown) << "shown: " << next << " of " << answers.size();
}

void whileShown(const std::function<void()>& act, std::function<void(QWidget*)> answer) {
    whileShown(act, std::vector<std::function<void(QWidget*)>>{std::move(answer)});
}

struct Box {
    QString title;
    QString text;
    QString objectName;
};

Box answerBox(QWidget* up) {
    auto* box = qobject_cast<QMessageBox*>(up);
    if (!box)
        return {};
    const Box seen{box->windowTitle(), box->text(), box->objectName()};
    box->button(QMessageBox::Ok)->click();
    return seen;
}

class Controls : public MainWindowTest {
protected:
    // The window, built and initialised, with the magnifier attached or not.
    void start(bool plugged = true) {
        ASSERT_NO_FATAL_FAILURE(startWindow(plugged));
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg.get());
    }

    CommandToolbar* toolbar() { return dlg->findChild<CommandToolbar*>(); }
    CReadingDlg* overlay() { return dlg->findChild<CReadingDlg*>(); }
    int picture(int slot) { return toolbar()->Image(slot); }
    bool enabled(int id) { return toolbar()->Button(id)->isEnabled(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(dlg.get(), k, modifiers);
    }
    void click(int id) { QTest::mouseClick(toolbar()->Button(id), Qt::LeftButton); }
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        return QTest::qWaitFor(done, ms);
    }
};

TEST_F(Controls, TheStartShowsTheDevicesStateAndItsReadingAids) {
    device().setValue(Property::Zoom, 2);
    device().setValue(Property::Backlight, 1);
    device().setValue(Property::Brightness, 3);
    device().setValue(Property::Saturation, 10);
    start();
    EXPECT_EQ(dlg->Status().m_nRatio, 2);
    EXPECT_EQ(dlg->Status().m_nHand, 1);
    EXPECT_EQ(dlg->Status().m_nColor, 3);
    EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_6X);
    EXPECT_EQ(picture(kColorSlot), res::IDB_COLOR_RED);
    EXPECT_EQ(picture(kHandSlot), res::IDB_HAND_R);
    ASSERT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->m_fMask, 10.0f);
    EXPECT_EQ(overlay()->m_fLine, 255.0f);
    // Over the picture area, below the strip, and above the live picture.
    EXPECT_EQ(overlay()->geometry(), QRect(0, 70, 1280, 720));
    const QObjectList stack = dlg->children(); // bottom to top
    EXPECT_GT(stack.indexOf(overlay()), stack.indexOf(dlg->findChild<QWidget*>("picture1003")));
    EXPECT_NE(dlg->childAt(640, 400), overlay()); // clicks go to what lies beneath
    EXPECT_EQ(device().writes(Property::Zoom) + device().writes(Property::Backlight), 0u);
}

TEST_F(Controls, SevenMagnificationPressesSendEveryStepOnceAndComeBack) {
    start();
    ASSERT_EQ(dlg->Status().m_nRatio, 4);
    const int expected[] = {5, 6, 0, 1, 2, 3, 4};
    for (int press = 0; press < 7; ++press) {
        // Clicks and the keys M and + alike.
        if (press % 3 == 0)
            click(ID_MAGNIFICATION);
        else
            key(press % 3 == 1 ? Qt::Key_M : Qt::Key_Plus);
        EXPECT_EQ(device().value(Property::Zoom), expected[press]) << "press " << press;
        EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_4X + expected[press]);
    }
    EXPECT_EQ(device().writes(Property::Zoom), 7u);
    EXPECT_EQ(dlg->Status().m_nRatio, 4);
}

TEST_F(Controls, ColorImageCyclesTheModeAndKeepsItsPicture) {
    start();
    for (const int mode : {1, 2, 3, 4, 0}) {
        key(Qt::Key_C);
        EXPECT_EQ(device().value(Property::Brightness), mode);
        EXPECT_EQ(picture(kColorSlot), res::IDB_COLOR_RED);
    }
    EXPECT_EQ(device().writes(Property::Brightness), 5u);
}

TEST_F(Controls, RotateTurnsTheHandWithANewStreamAndShowsTheHand) {
    start();
    const uint64_t starts = device().streamStarts();
    key(Qt::Key_R);
    EXPECT_EQ(device().value(Property::Backlight), 1);
    EXPECT_EQ(picture(kHandSlot), res::IDB_HAND_R);
    EXPECT_TRUE(waitFor([&] { return device().streamStarts() == starts + 1; }));
    click(ID_ROTATE_IMAGE);
    EXPECT_EQ(device().value(Property::Backlight), 0);
    EXPECT_EQ(picture(kHandSlot), res::IDB_HAND_L);
    EXPECT_TRUE(waitFor([&] { return device().streamStarts() == starts + 2; }));
}

TEST_F(Controls, ThePollFollowsTheDevicesZoomAndIgnoresWhatIsNoStep) {
    start();
    QElapsedTimer timer;
    timer.start();
    device().setValue(Property::Zoom, 6);
    ASSERT_TRUE(waitFor([&] { return picture(kRatioSlot) == res::IDB_ZOOM_15X; }));
    std::printf("zoom on the button %lld ms after the device changed it\n",
                static_cast<long long>(timer.elapsed()));
    EXPECT_EQ(dlg->Status().m_nRatio, 6);
    device().setValue(Property::Zoom, 9); // 7..15 is no step
    const uint64_t reads = device().reads(Property::Zoom);
    ASSERT_TRUE(waitFor([&] { return device().reads(Property::Zoom) >= reads + 2; }));
    EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_15X);
    EXPECT_EQ(dlg->Status().m_nRatio, 6);
    EXPECT_EQ(device().writes(Property::Zoom), 0u);
}

TEST_F(Controls, AReportedZoomChangeShowsWithoutWaitingForThePoll) {
    device().setReportsChanges(true);
    start();
    // Just after a poll tick, the next one is half a second away.
    const uint64_t reads = device().reads(Property::Zoom);
    ASSERT_TRUE(waitFor([&] { return device().reads(Property::Zoom) > reads; }));
    device().setValue(Property::Zoom, 1);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents(); // no timer is due: only the report can do it
    EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_5X);
    EXPECT_EQ(dlg->Status().m_nRatio, 1);
}

TEST_F(Controls, AZoomThatIsNoStepAtConnectionShowsFourTimesWithoutWriting) {
    device().setValue(Property::Zoom, 9);
    start();
    EXPECT_EQ(dlg->Status().m_nRatio, 0);
    EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_4X);
    EXPECT_EQ(device().writes(Property::Zoom), 0u);
    EXPECT_EQ(device().value(Property::Zoom), 9);
}

TEST_F(Controls, ALockedModelDisablesTheThreeButtonsAndTheirKeysWhileItIsConnected) {
    device().setValue(Property::Gamma, 5);
    device().setValue(Property::Saturation, 10);
    start();
    for (const int id : {ID_MAGNIFICATION, ID_COLOR_IMAGE, ID_ROTATE_IMAGE})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_HELP_BUTTON));
    EXPECT_TRUE(enabled(ID_READ_ALOUD)); // reading needs the picture, not the device's settings
    EXPECT_FALSE(overlay()->isVisible());
    for (const Qt::Key k : {Qt::Key_M, Qt::Key_Plus, Qt::Key_C, Qt::Key_R})
        key(k);
    click(ID_MAGNIFICATION);
    EXPECT_EQ(device().writes(Property::Zoom) + device().writes(Property::Brightness) +
                  device().writes(Property::Backlight),
              0u);
    // The Magnification picture still follows the device.
    device().setValue(Property::Zoom, 2);
    ASSERT_TRUE(waitFor([&] { return picture(kRatioSlot) == res::IDB_ZOOM_6X; }));
    // A normal device plugged in after it is controlled: the lock was the other device's.
    device().setValue(Property::Gamma, 0);
    bus.unplug("magnifier");
    bus.plug("magnifier");
    ASSERT_TRUE(waitFor([&] { return device().reads(Property::Gamma) >= 2; }));
    ASSERT_TRUE(waitFor([&] { return enabled(ID_MAGNIFICATION); }));
    EXPECT_TRUE(enabled(ID_COLOR_IMAGE));
    EXPECT_FALSE(dlg->Status().m_bLocked);
    key(Qt::Key_M);
    EXPECT_EQ(device().writes(Property::Zoom), 1u);
    EXPECT_EQ(device().value(Property::Zoom), 3);
}

// Two shortcuts on one key make Qt fire neither: every key of the window is bound once.
TEST_F(Controls, NoTwoShortcutsShareAKey) {
    start(false);
    QMap<QString, int> bound;
    for (const QShortcut* shortcut : dlg->findChildren<QShortcut*>())
        for (const QKeySequence& keys : shortcut->keys())
            ++bound[keys.toString(QKeySequence::PortableText)];
    EXPECT_GE(bound.size(), 10);
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
}

TEST_F(Controls, WithoutADeviceTheDeviceButtonsAreDisabledAndTheirKeysDoNothing) {
    start(false);
    for (const int id : {ID_MAGNIFICATION, ID_COLOR_IMAGE, ID_ROTATE_IMAGE, ID_READ_ALOUD})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_HELP_BUTTON));
    for (const Qt::Key k : {Qt::Key_M, Qt::Key_R, Qt::Key_C})
        key(k);
    click(ID_MAGNIFICATION);
    EXPECT_EQ(dlg->Status().m_nRatio, 4);
    EXPECT_EQ(dlg->Status().m_nHand, 0);
    EXPECT_EQ(dlg->Status().m_nColor, 0);
    EXPECT_EQ(picture(kRatioSlot), res::IDB_ZOOM_4X);
    EXPECT_EQ(picture(kHandSlot), res::IDB_HAND_L);
    for (const Property p : {Property::Zoom, Property::Brightness, Property::Backlight})
        EXPECT_EQ(device().writes(p), 0u);
}

TEST_F(Controls, HelpAndF1ShowTheAboutMessage) {
    start(false);
    for (const auto& act : std::initializer_list<std::function<void()>>{
             [&] { key(Qt::Key_F1); }, [&] { click(ID_HELP_BUTTON); }}) {
        Box seen;
        whileShown(act, [&](QWidget* up) { seen = answerBox(up); });
        EXPECT_EQ(seen.title, QStringLiteral("About"));
        EXPECT_EQ(seen.text,
                  QStringLiteral("Tavelin\nWendhaven Optik GmbH\nInternet: " TAVELIN_MAKER_URL
                                 "\nSoftware Version: v2.0.0\nLicence: proprietary. The owners "
                                 "of the magnifier may install and use this program with it."));
    }
}

TEST_F(Controls, TheHelpArrowOpensMenu129UnderTheHelpButton) {
    start(false);
    StripButton* help = toolbar()->Button(ID_HELP_BUTTON);
    QStringList items;
    QPoint at;
    Box about;
    whileShown([&] { QTest::mouseClick(help, Qt::LeftButton, {}, help->arrowRect().center()); },
               {[&](QWidget* up) {
                    auto* menu = qobject_cast<QMenu*>(up);
                    ASSERT_NE(menu, nullptr);
                    at = menu->geometry().topLeft();
                    for (QAction* a : menu->actions())
                        items << a->text();
                    // Choosing "&About Tavelin" gives the same message as the button.
                    QAction* first = menu->actions().first();
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(first).center());
                },
                [&](QWidget* box) { about = answerBox(box); }});
    // Each item with its key beside it; the menu draws what follows the tab as a shortcut.
    EXPECT_EQ(items, (QStringList{"&About Tavelin\tF1", "Manual\tShift+F1"}));
    EXPECT_EQ(at, help->mapToGlobal(QPoint(0, help->height())));
    EXPECT_EQ(about.title, QStringLiteral("About"));
}

// The menu opens with its first item selected (and so said by a screen reader): the first
// Enter chooses About, where it once only selected it.
TEST_F(Controls, TheHelpMenuOpensOnItsFirstItemAndEnterChoosesIt) {
    start(false);
    StripButton* help = toolbar()->Button(ID_HELP_BUTTON);
    help->setFocus();
    QAction* active = nullptr;
    Box about;
    whileShown([&] { QTest::keyClick(help, Qt::Key_F4); },
               {[&](QWidget* up) {
                    auto* menu = qobject_cast<QMenu*>(up);
                    ASSERT_NE(menu, nullptr);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() != nullptr; }));
                    active = menu->activeAction();
                    EXPECT_EQ(active, menu->actions().first());
                    QTest::keyClick(menu, Qt::Key_Return);
                },
                [&](QWidget* box) { about = answerBox(box); }});
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(about.title, QStringLiteral("About"));
}

TEST_F(Controls, TheManualMissingBesideTheExecutableIsSaid) {
    start(false);
    ASSERT_FALSE(QFile::exists(ManualPath())); // the test's own folder holds no manual
    Box seen;
    whileShown([&] { key(Qt::Key_F1, Qt::ShiftModifier); },
               [&](QWidget* up) { seen = answerBox(up); });
    EXPECT_EQ(seen.text, QStringLiteral("Have no help file!!"));
}

TEST(ManualPath, BesideTheRealExecutableWhateverLinkStartedIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lib/tavelin")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString real = dir.filePath(QStringLiteral("lib/tavelin/tavelin"));
    QFile(real).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("bin/tavelin"))));
    const QString expected = QDir(dir.filePath(QStringLiteral("lib/tavelin"))).canonicalPath() +
                             QStringLiteral("/bal_tavelin_Release V2.0.0_online.pdf");
    EXPECT_EQ(ManualPathBeside(dir.filePath(QStringLiteral("bin/tavelin"))), expected);
    EXPECT_EQ(ManualPathBeside(real), expected);
}

// What a screen reader finds: names for everything visible, nothing hidden.
QStringList accessibleChildren(QAccessibleInterface* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i))
            out << child->text(QAccessible::Name);
    return out;
}

TEST_F(Controls, AScreenReaderHearsNamesAndNoHiddenWidget) {
    start(false);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Tavelin Application"));
    EXPECT_EQ(accessibleChildren(window),
              (QStringList{"The device connection is lost", "Magnifier controls"}));
    QAccessibleInterface* picture = window->child(0);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Description),
              QStringLiteral("The device connection is lost\nPlease check and connect\nthe "
                             "device again"));
    EXPECT_EQ(picture->childCount(), 0);
    QAccessibleInterface* strip = window->child(1);
    EXPECT_EQ(strip->role(), QAccessible::ToolBar);
    EXPECT_EQ(accessibleChildren(strip),
              (QStringList{"Magnification 4x", "Color image, natural colours",
                           QString::fromUtf8("Rotate image by 180\xC2\xB0, left hand"), "Help",
                           "Read aloud"}));
    EXPECT_EQ(
        strip->child(0)->text(QAccessible::Description),
        QStringLiteral("Changes the magnification. Keys: M or +; Ctrl+Plus and Ctrl+Minus: one "
                       "step up or down"));
    EXPECT_EQ(window->indexOfChild(strip), 1);

    // Connected, the picture is live; a zoom change on the device changes the name.
    bus.plug("magnifier");
    ASSERT_TRUE(waitFor([&] { return picture->text(QAccessible::Name) == "Live picture"; }));
    device().setValue(Property::Zoom, 6);
    ASSERT_TRUE(waitFor([&] {
        return strip->child(0)->text(QAccessible::Name) == QStringLiteral("Magnification 15x");
    }));
}

} // namespace
