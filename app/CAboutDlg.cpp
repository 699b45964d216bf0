#include "app/CAboutDlg.h"

#include "app/DialogUnits.h"
#include "app/ReadableStyle.h"
#include "app/Strings.h"

#include <QLabel>
#include <QPushButton>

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

    const DialogUnits units(dialogFont);
    setFixedSize(units.size(162, 80));

    auto* ok = new QPushButton(app::text::tr(app::text::kOk), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setGeometry(units.rect(90, 55, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    AddText(QString::fromUtf8(app::text::kAboutMaker), 15, 14, 85, 8);
    AddText(app::text::AboutInternet(), 14, 24, 137, 8);
    AddText(app::text::AboutVersion(), 15, 35, 85, 8);
}

void CAboutDlg::AddText(const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, this);
    label->setGeometry(DialogUnits(font()).rect(left, top, width, height));
}
