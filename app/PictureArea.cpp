#include "app/PictureArea.h"

#include "res/Pictures.h"
#include "res/resource.h"

#include <QMouseEvent>
#include <QPainter>

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    SetLive(false);
}

void PictureArea::SetFrozen(bool frozen) {
    setAccessibleName(frozen ? QStringLiteral("Frozen picture") : QStringLiteral("Live picture"));
}

void PictureArea::SetLive(bool live) {
    if (live) {
        setAccessibleName(QStringLiteral("Live picture"));
        setAccessibleDescription(QStringLiteral("The magnifier's live picture"));
        return;
    }
    // The three lines of the lost-connection picture.
    setAccessibleName(QStringLiteral("The device connection is lost"));
    setAccessibleDescription(QStringLiteral(
        "The device connection is lost\nPlease check and connect\nthe device again"));
}

void PictureArea::paintEvent(QPaintEvent*) {
    // Never stretched: a smaller area clips the picture, a larger one leaves the rest empty.
    const QPixmap pixmap = res::picture(res::IDB_LOST_CONNECTION, devicePixelRatioF());
    if (pixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawPixmap(QPoint(0, 0), pixmap);
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked();
}
