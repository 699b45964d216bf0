#include "app/ReadableStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {

const QColor kFocusColour(0x00, 0x3c, 0xb4); // the toolbar's focus colour

} // namespace

QFont ReadableStyle::DialogFont(QFont base) {
    if (base.pointSizeF() > 0)
        base.setPointSizeF(std::max(base.pointSizeF(), kMinimumPoints));
    else // a font sized in pixels: 14 points at the screen's 96 dpi are 19 pixels
        base.setPixelSize(std::max(base.pixelSize(), 19));
    return base;
}

void ReadableStyle::Install() {
    QApplication::setStyle(new ReadableStyle(QApplication::style()->name()));
    // The boxes' labels and buttons take their box's font.
    QApplication::setFont(DialogFont(QApplication::font()), "QMessageBox");
}

void ReadableStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    painter->save();
    painter->setPen(QPen(kFocusColour, kFocusFrame));
    painter->setBrush(Qt::NoBrush);
    const int inset = kFocusFrame / 2;
    painter->drawRect(option->rect.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}
