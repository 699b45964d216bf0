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
    painter->setPen(QPen(kFocusColour, kFocusFrame));
    painter->setBrush(Qt::NoBrush);
    const int inset = kFocusFrame / 2;
    painter->drawRect(option->rect.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}
