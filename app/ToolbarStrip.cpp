#include "app/ToolbarStrip.h"

#include <QPalette>

ToolbarStrip::ToolbarStrip(QWidget* parent) : QWidget(parent) {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}
