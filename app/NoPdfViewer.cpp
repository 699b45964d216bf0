#include "app/NoPdfViewer.h"

#include "app/ReadableStyle.h"
#include "app/Strings.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

// Larger than a dialog's least size: the user asked for help and must be able to read it.
constexpr qreal kLargePoints = 20.0;

} // namespace

void ShowNoPdfViewer(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    app::text::tr(app::text::kNoPdfViewer), QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("noPdfViewer"));
    QFont large = ReadableStyle::DialogFont(box.font());
    if (large.pointSizeF() < kLargePoints)
        large.setPointSizeF(kLargePoints);
    box.setFont(large);
    box.exec();
}
