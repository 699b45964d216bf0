#include "app/CAboutDlg.h"

#include "app/DialogUnits.h"
#include "app/ReadableStyle.h"
#include "app/Strings.h"
#include "res/Pictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr char kProgramName[] = "Tavelin";
constexpr int kIconPixels = 64;

QString Licence() {
    return QCoreApplication::translate("CAboutDlg",
                                       "Licence: proprietary. The owners of the magnifier may "
                                       "install and use this program with it.");
}

// A screen reader says the focused button with its description when the box opens, and
// reads no further on its own: every line goes there too.
void DescribeEveryLine(QWidget& ok) {
    ok.setAccessibleDescription(CAboutDlg::Lines().join(QStringLiteral(". ")));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(app::text::tr(app::text::kAboutTitle));
    QFont dialogFont = font();
    dialogFont.setFamilies({QString::fromUtf8("微软雅黑"), dialogFont.family()});
    dialogFont.setPointSize(9);
    // The template's 9 points are too small to read for our users; the layout follows the
    // font, so the box grows with it.
    dialogFont = ReadableStyle::DialogFont(dialogFont);
    setFont(dialogFont);

    // Template 100's items, with the program's name and icon above them and the licence below.
    const DialogUnits units(dialogFont);
    setFixedSize(units.size(162, 96));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    const QRect iconRect = units.rect(128, 2, 24, 20);
    const int side = std::min(iconRect.width(), iconRect.height());
    icon->setGeometry(QRect(iconRect.topLeft(), QSize(side, side)));
    icon->setPixmap(res::applicationIcon().pixmap(side, side));
    icon->setAccessibleName(QString::fromLatin1(kProgramName));

    auto* ok = new QPushButton(app::text::tr(app::text::kOk), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setGeometry(units.rect(90, 73, 50, 16));
    ok->setDefault(true);
    DescribeEveryLine(*ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    AddText(QString::fromLatin1(kProgramName), 15, 4, 100, 10);
    AddText(QString::fromUtf8(app::text::kAboutMaker), 15, 16, 85, 8);
    AddText(app::text::AboutInternet(), 14, 26, 137, 8);
    AddText(app::text::AboutVersion(), 15, 37, 85, 8);
    AddText(Licence(), 15, 48, 137, 20);
}

QStringList CAboutDlg::Lines() {
    return {QString::fromLatin1(kProgramName), QString::fromUtf8(app::text::kAboutMaker),
            app::text::AboutInternet(), app::text::AboutVersion(), Licence()};
}

void CAboutDlg::ShowMessage(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, app::text::tr(app::text::kAboutCaption),
                    Lines().join(QLatin1Char('\n')), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("aboutMessage"));
    box.setIconPixmap(res::applicationIcon().pixmap(kIconPixels, kIconPixels));
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        DescribeEveryLine(*ok);
    box.exec();
}

void CAboutDlg::AddText(const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setGeometry(DialogUnits(font()).rect(left, top, width, height));
}
