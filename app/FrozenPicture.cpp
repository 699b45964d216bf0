#include "app/FrozenPicture.h"

#include "platform/media/FrameFit.h"

#include <QPainter>

FrozenPicture::FrozenPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frozenPicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture area beneath is what a screen reader is told of.
    setProperty("accessibleDecorative", true);
    hide();
}

void FrozenPicture::Hold(const QPixmap& frame) {
    m_frame = frame;
    show();
    update();
}

void FrozenPicture::Release() {
    m_frame = QPixmap();
    hide();
}

void FrozenPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize shown = m_frame.deviceIndependentSize().toSize();
    if (shown == size()) { // the usual case: exactly the pixels that were on the screen
        painter.drawPixmap(0, 0, m_frame);
        return;
    }
    // The window changed size since: the held frame fits, its proportions kept.
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(platform::media::fitFrame(shown, size()), m_frame);
}
