// The command strip: where its buttons lie, their pictures, tooltips and names, and which
// presses it reports.

#include "device/CommandToolbar.h"
#include "device/CommandIds.h"
#include "res/Pictures.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace device;

class Toolbar : public testing::Test {
protected:
    void SetUp() override {
        toolbar.setGeometry(0, 0, 1280, 70);
        toolbar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    }
    QImage shot() { return toolbar.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CommandToolbar toolbar{nullptr};
};

TEST_F(Toolbar, FiveBigButtonsBetweenThirtyPixelGapsOnWhite) {
    // The Color button is as wide as its longest name of a mode needs in large print.
    const int colour = toolbar.Button(ID_COLOR_IMAGE)->width();
    EXPECT_GT(colour, 70);
    const struct {
        int id;
        int left;
    } expected[] = {{ID_MAGNIFICATION, 30},
                    {ID_COLOR_IMAGE, 130},
                    {ID_ROTATE_IMAGE, 160 + colour},
                    {ID_HELP_BUTTON, 260 + colour},
                    // after the Help button's arrow, behind a gap of its own
                    {ID_READ_ALOUD, 260 + colour + 70 + StripButton::kArrowWidth + 30}};
    for (const auto& e : expected) {
        StripButton* button = toolbar.Button(e.id);
        ASSERT_NE(button, nullptr) << e.id;
        EXPECT_EQ(button->geometry().topLeft(), QPoint(e.left, 0)) << e.id;
        EXPECT_EQ(button->height(), 70);
        EXPECT_EQ(button->iconSize(), QSize(60, 60));
    }
    EXPECT_EQ(toolbar.Button(ID_HELP_BUTTON)->width(), 70 + StripButton::kArrowWidth);
    EXPECT_EQ(toolbar.Button(ID_READ_ALOUD)->width(), 70);
    for (const int gap : {501, 503, 505, 507, 509, 511, 32771})
        EXPECT_EQ(toolbar.Button(gap), nullptr) << gap;
    const QImage image = shot();
    for (const QPoint white : {QPoint(0, 0), QPoint(29, 69), QPoint(100, 35), QPoint(129, 35),
                               QPoint(453, 35), QPoint(600, 35), QPoint(1279, 69)})
        EXPECT_EQ(image.pixel(white) & 0xFFFFFF, 0xFFFFFFu) << white.x() << "," << white.y();
}

TEST_F(Toolbar, SlotsStartWithTheirFirstPicturesAndTakeNewOnes) {
    const int initial[] = {res::IDB_COLOR_WHITE, res::IDB_ZOOM_4X,     res::IDB_COLOR_WHITE,
                           res::IDB_COLOR_RED,   res::IDB_COLOR_WHITE, res::IDB_HAND_L,
                           res::IDB_COLOR_WHITE, res::IDB_HELP,        res::IDB_COLOR_WHITE,
                           res::IDB_READ_ALOUD};
    for (int slot = 0; slot < kToolbarPositions; ++slot)
        EXPECT_EQ(toolbar.Image(slot), initial[slot]) << slot;
    const QImage before = shot();
    toolbar.SetImage(kRatioSlot, res::IDB_ZOOM_12X);
    toolbar.Redraw();
    EXPECT_EQ(toolbar.Image(kRatioSlot), res::IDB_ZOOM_12X);
    const QImage after = shot();
    // The 12x picture is drawn in the Magnification button, at its own pixels.
    const QImage twelve =
        res::renderPicture(res::IDB_ZOOM_12X).convertToFormat(QImage::Format_ARGB32);
    const QRect icon(toolbar.Button(ID_MAGNIFICATION)->geometry().topLeft() + QPoint(5, 5),
                     QSize(60, 60));
    EXPECT_NE(before.copy(icon), after.copy(icon));
    int same = 0;
    for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 60; ++x)
            same += qAlpha(twelve.pixel(x, y)) == 255 &&
                    (after.pixel(icon.topLeft() + QPoint(x, y)) & 0xFFFFFF) ==
                        (twelve.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(same, 2500); // the opaque pixels, whatever the edge antialiasing does
    toolbar.SetImage(-1, res::IDB_ZOOM_5X); // out of range: ignored
    toolbar.SetImage(kToolbarPositions, res::IDB_ZOOM_5X);
    EXPECT_EQ(toolbar.Image(kToolbarPositions), 0);
}

TEST_F(Toolbar, TooltipsAndNamesSayWhatEachButtonDoesAndShows) {
    EXPECT_EQ(toolbar.Button(ID_MAGNIFICATION)->toolTip(), QStringLiteral("Magnification"));
    EXPECT_EQ(toolbar.Button(ID_COLOR_IMAGE)->toolTip(), QStringLiteral("Color image"));
    EXPECT_EQ(toolbar.Button(ID_ROTATE_IMAGE)->toolTip(),
              QString::fromUtf8("Rotate image by 180\xC2\xB0"));
    EXPECT_EQ(toolbar.Button(ID_HELP_BUTTON)->toolTip(), QStringLiteral("Help"));
    EXPECT_EQ(CommandToolbar::ToolTipText(501), QString());
    EXPECT_EQ(toolbar.Button(ID_MAGNIFICATION)->accessibleName(),
              QStringLiteral("Magnification 4x"));
    EXPECT_EQ(toolbar.Button(ID_ROTATE_IMAGE)->accessibleName(),
              QString::fromUtf8("Rotate image by 180\xC2\xB0, left hand"));
    const struct {
        int picture;
        const char* name;
    } zooms[] = {
        {res::IDB_ZOOM_5X, "Magnification 5x"},   {res::IDB_ZOOM_6X, "Magnification 6x"},
        {res::IDB_ZOOM_8X, "Magnification 8x"},   {res::IDB_ZOOM_10X, "Magnification 10x"},
        {res::IDB_ZOOM_12X, "Magnification 12x"}, {res::IDB_ZOOM_15X, "Magnification 15x"}};
    for (const auto& z : zooms) {
        toolbar.SetImage(kRatioSlot, z.picture);
        EXPECT_EQ(toolbar.Button(ID_MAGNIFICATION)->accessibleName(), QString::fromUtf8(z.name));
    }
    toolbar.SetImage(kHandSlot, res::IDB_HAND_R);
    EXPECT_EQ(toolbar.Button(ID_ROTATE_IMAGE)->accessibleName(),
              QString::fromUtf8("Rotate image by 180\xC2\xB0, right hand"));
    EXPECT_EQ(toolbar.Button(ID_HELP_BUTTON)->accessibleName(), QStringLiteral("Help"));
    // One picture for all colour modes: the mode is named on the button and in its name.
    const struct {
        int mode;
        const char* label;
        const char* name;
    } modes[] = {{1, "Black\non white", "Color image, black on white"},
                 {2, "White\non black", "Color image, white on black"},
                 {3, "Yellow\non black", "Color image, yellow on black"},
                 {4, "Black\non yellow", "Color image, black on yellow"},
                 {0, "Natural", "Color image, natural colours"}};
    StripButton* colour = toolbar.Button(ID_COLOR_IMAGE);
    for (const auto& m : modes) {
        toolbar.SetState(kColorSlot, m.mode);
        EXPECT_EQ(colour->label(), QString::fromUtf8(m.label)) << m.mode;
        EXPECT_EQ(colour->accessibleName(), QString::fromUtf8(m.name)) << m.mode;
        EXPECT_EQ(toolbar.Image(kColorSlot), res::IDB_COLOR_RED);
    }
    toolbar.SetState(kColorSlot, 5); // no such mode: the last one stays
    EXPECT_EQ(colour->accessibleName(), QStringLiteral("Color image, natural colours"));
}

TEST_F(Toolbar, ABodyClickIsItsCommandTheHelpArrowIsTheDropDown) {
    QSignalSpy commands(&toolbar, &CommandToolbar::commandTriggered);
    QSignalSpy dropDowns(&toolbar, &CommandToolbar::dropDownRequested);
    for (const int id : {ID_MAGNIFICATION, ID_COLOR_IMAGE, ID_ROTATE_IMAGE, ID_HELP_BUTTON})
        QTest::mouseClick(toolbar.Button(id), Qt::LeftButton, Qt::NoModifier, QPoint(35, 35));
    ASSERT_EQ(commands.count(), 4);
    EXPECT_EQ(commands[0][0].toInt(), ID_MAGNIFICATION);
    EXPECT_EQ(commands[3][0].toInt(), ID_HELP_BUTTON);
    EXPECT_EQ(dropDowns.count(), 0);

    StripButton* help = toolbar.Button(ID_HELP_BUTTON);
    const QRect arrow = help->arrowRect();
    ASSERT_FALSE(arrow.isEmpty());
    EXPECT_GE(arrow.left(), 70 - 2); // beside the picture, not over it
    QTest::mouseClick(help, Qt::LeftButton, Qt::NoModifier, arrow.center());
    ASSERT_EQ(dropDowns.count(), 1);
    EXPECT_EQ(dropDowns[0][0].toInt(), ID_HELP_BUTTON);
    EXPECT_EQ(commands.count(), 4); // the arrow is not the body
    // From the keyboard: Alt+Down or F4 on the focused Help button.
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(help, Qt::Key_F4);
    EXPECT_EQ(dropDowns.count(), 3);
    EXPECT_TRUE(toolbar.Button(ID_MAGNIFICATION)->arrowRect().isEmpty());
}

TEST_F(Toolbar, ADisabledButtonReportsNothingAndLooksDisabled) {
    QSignalSpy commands(&toolbar, &CommandToolbar::commandTriggered);
    const QRect icon(toolbar.Button(ID_COLOR_IMAGE)->geometry().topLeft() + QPoint(5, 5),
                     QSize(60, 60));
    const QImage enabled = shot().copy(icon);
    toolbar.SetButtonEnabled(ID_COLOR_IMAGE, false);
    toolbar.Button(ID_COLOR_IMAGE)->click();
    QTest::mouseClick(toolbar.Button(ID_COLOR_IMAGE), Qt::LeftButton);
    EXPECT_EQ(commands.count(), 0);
    const QImage disabled = shot().copy(icon);
    EXPECT_NE(enabled, disabled);
    // Grey: the red of the picture is gone.
    bool anyRed = false;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb p = disabled.pixel(x, y);
            anyRed |= qRed(p) > qGreen(p) + 60;
        }
    EXPECT_FALSE(anyRed);
}

// Whatever the table holds, each row is a button right of its own gap, with the row's
// picture, texts and arrow, and every slot of the strip answers.
TEST_F(Toolbar, EveryRowOfTheCommandTableIsAButtonInItsPlace) {
    ASSERT_EQ(kToolbarPositions, 2 * static_cast<int>(kStripCommands.size()));
    int left = 0;
    for (const StripCommand& command : kStripCommands) {
        const int position = toolbarPosition(command.id);
        ASSERT_GT(position, 0) << command.id;
        EXPECT_EQ(toolbar.Image(position - 1), kGapPicture) << command.id;
        EXPECT_EQ(toolbar.Image(position), command.pictures.front().picture) << command.id;
        left += CommandToolbar::kGap;
        StripButton* button = toolbar.Button(command.id);
        ASSERT_NE(button, nullptr) << command.id;
        EXPECT_EQ(button->geometry().topLeft(), QPoint(left, 0)) << command.id;
        EXPECT_EQ(button->hasDropDown(), command.dropDown) << command.id;
        EXPECT_EQ(button->toolTip(),
                  QCoreApplication::translate("CommandToolbar", command.toolTip));
        EXPECT_FALSE(button->accessibleDescription().isEmpty()) << command.id;
        EXPECT_EQ(button->accessibleDescription(),
                  QCoreApplication::translate("CommandToolbar", command.description));
        left += button->width();
    }
    // The last slot is the last button's; one past it is none.
    const int last = kToolbarPositions - 1;
    toolbar.SetImage(last, res::IDB_ZOOM_5X);
    EXPECT_EQ(toolbar.Image(last), res::IDB_ZOOM_5X);
    toolbar.SetImage(kToolbarPositions, res::IDB_ZOOM_5X);
    EXPECT_EQ(toolbar.Image(kToolbarPositions), 0);
    EXPECT_EQ(toolbar.Button(kFirstToolbarId + kToolbarPositions), nullptr);
}

TEST_F(Toolbar, EachStateOfAButtonHasItsPicture) {
    EXPECT_EQ(statePicture(ID_ROTATE_IMAGE, 0), res::IDB_HAND_L);
    EXPECT_EQ(statePicture(ID_ROTATE_IMAGE, 1), res::IDB_HAND_R);
    EXPECT_EQ(statePicture(ID_ROTATE_IMAGE, 2), res::IDB_HAND_L); // no state: the first
    EXPECT_EQ(statePicture(ID_COLOR_IMAGE, 3), res::IDB_COLOR_RED);
    EXPECT_EQ(statePicture(ID_MAGNIFICATION, 0), res::IDB_ZOOM_4X);
    EXPECT_EQ(statePicture(503, 0), 0); // a gap
}

// Tests of the whole program find the buttons from this line, not from numbers of their own.
TEST_F(Toolbar, ItLogsWhereItPutItsButtonsEachTimeItIsLaidOut) {
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("tavelin.toolbar.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("tavelin.toolbar"))
                lines << text;
        });
    toolbar.resize(900, 70);
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_FALSE(lines.isEmpty());
    const int colour = toolbar.Button(ID_COLOR_IMAGE)->width();
    const QRect arrow = toolbar.Button(ID_HELP_BUTTON)->arrowRect().translated(260 + colour, 0);
    EXPECT_EQ(lines.last(),
              QStringLiteral("strip buttons: 502 at 30,0 70x70; 504 at 130,0 %5x70; "
                             "506 at %6,0 70x70; 508 at %7,0 94x70 arrow %1,%2 %3x%4; "
                             "510 at %8,0 70x70")
                  .arg(arrow.x())
                  .arg(arrow.y())
                  .arg(arrow.width())
                  .arg(arrow.height())
                  .arg(colour)
                  .arg(160 + colour)
                  .arg(260 + colour)
                  .arg(260 + colour + 124));
    EXPECT_EQ(toolbar.ButtonPlaces(), lines.last().mid(QStringLiteral("strip buttons: ").size()));
}

TEST_F(Toolbar, TheFocusedButtonWearsAFrameThatCannotBeMissed) {
    StripButton* button = toolbar.Button(ID_ROTATE_IMAGE);
    const QRect frame = button->geometry();
    const QImage before = shot();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = shot();
    // Every edge of the button carries the frame, at least 3 pixels deep.
    int changed = 0;
    for (int x = frame.left() + 6; x < frame.right() - 6; ++x)
        for (const int y :
             {frame.top() + 1, frame.top() + 3, frame.bottom() - 1, frame.bottom() - 3})
            changed += focused.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 4 * (frame.width() - 13));
}

} // namespace
