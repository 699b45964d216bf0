// The About box stays reachable from the main window and closes with its OK button.

#include "app/CAboutDlg.h"
#include "app/CpreviewDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowAboutOpensTheBoxWithItsTextsAndOkClosesIt) {
    CpreviewDlg dlg;
    QStringList texts;
    bool closedByOk = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (about == nullptr) {
            return;
        }
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            texts << label->text();
        }
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("aboutOk"));
        if (ok != nullptr && ok->isDefault()) {
            ok->click();
            closedByOk = true;
        } else {
            about->reject();
        }
    });
    poll.start(10);
    dlg.ShowAbout();
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(texts, (QStringList{"", "Tavelin", "Wendhaven Optik GmbH",
                                  "Internet: " TAVELIN_MAKER_URL, "Software Version: v2.0.0",
                                  "Licence: proprietary. The owners of the magnifier may install "
                                  "and use this program with it."}));
}

TEST(AboutBox, LayoutKeepsEveryItemInsideTheBox) {
    CAboutDlg about;
    const QRect inside = about.rect();
    for (const QWidget* child : about.findChildren<QWidget*>()) {
        EXPECT_TRUE(inside.contains(child->geometry())) << child->metaObject()->className();
    }
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tavelin"));
    auto* icon = about.findChild<QLabel*>(QStringLiteral("aboutIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

// A screen reader says the button that has the focus, with its description, as a box opens.
TEST(AboutBox, TheFocusedButtonCarriesEveryLine) {
    CAboutDlg about;
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("aboutOk"));
    ASSERT_NE(ok, nullptr);
    for (const QString& line : CAboutDlg::Lines())
        EXPECT_TRUE(ok->accessibleDescription().contains(line)) << line.toStdString();
}

} // namespace
