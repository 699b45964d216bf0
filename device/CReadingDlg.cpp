#include "device/CReadingDlg.h"

#include "device/ReadingGeometry.h"

#include <QPainter>

CReadingDlg::CReadingDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readingOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // It repeats what the picture shows; a screen reader has nothing to tell of it.
    setProperty("accessibleDecorative", true);
    // Nothing but the masks and the line is painted: the picture beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    hide();
}

void CReadingDlg::paintEvent(QPaintEvent*) {
    const device::ReadingRects rects = device::readingRects(width(), height(), m_fMask, m_fLine);
    QPainter painter(this);
    for (const auto& mask : {rects.top, rects.bottom}) {
        if (mask && !mask->isEmpty())
            painter.fillRect(*mask, QColor::fromRgb(kMaskColour));
    }
    if (rects.line && !rects.line->isEmpty())
        painter.fillRect(*rects.line, QColor::fromRgb(kLineColour));
}
