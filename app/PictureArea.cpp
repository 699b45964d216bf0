#include "app/PictureArea.h"

#include "res/Pictures.h"
#include "res/resource.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kLostField(220, 220, 220); // the lost-connection picture's own background

} // namespace

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    SetLive(false);
}

void PictureArea::SetFrozen(bool frozen) {
    setAccessibleName(frozen ? tr("Frozen picture") : tr("Live picture"));
}

void PictureArea::SetLive(bool live) {
    if (live) {
        setAccessibleName(tr("Live picture"));
        setAccessibleDescription(tr("The magnifier's live picture"));
        return;
    }
    // The three lines of the lost-connection picture.
    setAccessibleName(tr("The device connection is lost"));
    setAccessibleDescription(
        tr("The device connection is lost\nPlease check and connect\nthe device again"));
}

void PictureArea::paintEvent(QPaintEvent*) {
    // The whole picture, as large as the area holds with its proportions kept and centred
    // (its text is the user's only guide); the rest is its own light field. Rendered afresh
    // at the size it is shown at, so the text stays sharp.
    QPainter painter(this);
    painter.fillRect(rect(), kLostField);
    const QSize own = res::pictureSize(res::IDB_LOST_CONNECTION);
    if (own.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal scale = std::min(qreal(width()) / own.width(), qreal(height()) / own.height());
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = res::picture(res::IDB_LOST_CONNECTION, scale * ratio);
    if (pixmap.isNull())
        return;
    pixmap.setDevicePixelRatio(ratio);
    const QSize shown = pixmap.deviceIndependentSize().toSize();
    painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, pixmap);
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked();
}
