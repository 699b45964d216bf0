#include "app/ReadableStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <algorithm>

namespace {

const QColor kFocusColour(0x00, 0x3c, 0xb4); // the toolbar's focus colour
// The platform's light blue under white text reads at 3.7:1; this one at 9:1.
const QColor kHighlight(0x00, 0x3c, 0xb4);

} // namespace

QFont ReadableStyle::DialogFont(QFont base) {
    if (base.pointSizeF() > 0)
        base.setPointSizeF(std::max(base.pointSizeF(), kMinimumPoints));
    else // a font sized in pixels: 16 points at the screen's 96 dpi are 22 pixels
        base.setPixelSize(std::max(base.pixelSize(), kMinimumPixels));
    return base;
}

void ReadableStyle::Install() {
    QApplication::setStyle(new ReadableStyle(QApplication::style()->name()));
    // The boxes' labels and buttons take their box's font; the Help menu is read as they are.
    QApplication::setFont(DialogFont(QApplication::font()), "QMessageBox");
    QApplication::setFont(DialogFont(QApplication::font()), "QMenu");
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, kHighlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(palette);
}

void ReadableStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(kFocusColour, kFocusFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal dark = kFocusFrame / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(dark, dark, -dark, -dark));
    // A light ring inside the dark one: the frame stands out from a grey button's face and
    // from a dark outline alike.
    painter->setPen(QPen(Qt::white, kFocusLight, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal light = kFocusFrame + kFocusLight / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(light, light, -light, -light));
    painter->restore();
}
