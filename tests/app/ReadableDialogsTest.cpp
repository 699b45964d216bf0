// Questions and messages a reader with low vision can read: large enough text and a focus
// frame on the default button that cannot be missed.

#include "app/CAboutDlg.h"
#include "app/CpreviewDlg.h"
#include "app/ReadableStyle.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ReadableDialogs, TheDialogFontIsTheDesktopsButNeverBelowSixteenPoints) {
    const struct {
        qreal points;
        qreal expected;
    } cases[] = {{9, 16}, {14, 16}, {15.5, 16}, {16, 16}, {24, 24}};
    for (const auto& c : cases) {
        QFont base;
        base.setPointSizeF(c.points);
        EXPECT_EQ(ReadableStyle::DialogFont(base).pointSizeF(), c.expected) << c.points;
    }
    QFont pixels;
    pixels.setPixelSize(12);
    EXPECT_GE(ReadableStyle::DialogFont(pixels).pixelSize(), 22);
}

// What the close question looks like while it is up.
struct Seen {
    qreal boxPoints = 0;
    qreal textPoints = 0;
    int framePixels = 0;
    int perimeter = 0;
};

TEST(ReadableDialogs, TheCloseQuestionIsLargeWithAFramedDefaultButton) {
    CpreviewDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Seen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (!ok || !ok->hasFocus())
            return;
        poll.stop();
        seen.boxPoints = box->font().pointSizeF();
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                seen.textPoints = label->font().pointSizeF();
        const QImage button = ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
        seen.perimeter = 2 * (button.width() + button.height());
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                seen.framePixels += (button.pixel(x, y) & 0xFFFFFF) == 0x003cb4;
        box->button(QMessageBox::Cancel)->click();
    });
    poll.start(10);
    QTimer::singleShot(10000, [] {
        if (QWidget* up = QApplication::activeModalWidget())
            up->close();
    });
    dlg.close();
    EXPECT_GE(seen.boxPoints, 16.0);
    EXPECT_GE(seen.boxPoints, QApplication::font().pointSizeF());
    EXPECT_GE(seen.textPoints, 16.0);
    // At least three rings of the frame colour around the button.
    EXPECT_GE(seen.framePixels, 3 * seen.perimeter - 48);
}

TEST(ReadableDialogs, TheAboutBoxIsLargeAndKeepsItsLayout) {
    CAboutDlg about;
    EXPECT_GE(about.font().pointSizeF(), 16.0);
    for (const QLabel* label : about.findChildren<QLabel*>())
        EXPECT_GE(label->font().pointSizeF(), 16.0);
    // The box's size follows its font: larger than the template's 9 points give.
    EXPECT_GT(about.width(), 162 * 7 / 4);
}

} // namespace
