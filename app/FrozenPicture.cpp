#include "app/FrozenPicture.h"

#include "platform/media/FrameFit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

FrozenPicture::FrozenPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frozenPicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture area beneath is what a screen reader is told of.
    setProperty("accessibleDecorative", true);
    hide();
}

void FrozenPicture::Hold(const QPixmap& frame) {
    m_frame = frame;
    m_step = 0;
    m_centre = QRectF(QPointF(), Shown()).center();
    show();
    update();
}

void FrozenPicture::Release() {
    m_frame = QPixmap();
    m_step = 0;
    hide();
}

qreal FrozenPicture::Scale() const {
    const QSizeF shown = Shown();
    if (shown.isEmpty() || width() <= 0 || height() <= 0)
        return 1.0;
    // At the first step the whole frame fits, its proportions kept.
    const qreal fit = std::min(width() / shown.width(), height() / shown.height());
    return fit * Zoom();
}

QRectF FrozenPicture::Target() const {
    const qreal scale = Scale();
    const QPointF middle(width() / 2.0, height() / 2.0);
    return QRectF(middle - m_centre * scale, Shown() * scale);
}

void FrozenPicture::KeepInside() {
    const QSizeF shown = Shown();
    const qreal scale = Scale();
    const auto keep = [scale](qreal centre, qreal frame, qreal view) {
        const qreal half = view / 2.0 / scale; // half the view, in frame units
        if (2 * half >= frame)
            return frame / 2.0;
        return std::clamp(centre, half, frame - half);
    };
    m_centre = QPointF(keep(m_centre.x(), shown.width(), width()),
                       keep(m_centre.y(), shown.height(), height()));
}

bool FrozenPicture::ZoomTo(int step) {
    step = std::clamp(step, 0, int(std::size(kZoomSteps)) - 1);
    if (!Holding() || step == m_step)
        return false;
    m_step = step; // around the same middle, as far as the edges allow
    KeepInside();
    update();
    return true;
}

bool FrozenPicture::ZoomIn() {
    return ZoomTo(m_step + 1);
}

bool FrozenPicture::ZoomOut() {
    return ZoomTo(m_step - 1);
}

bool FrozenPicture::Fit() {
    return ZoomTo(0);
}

bool FrozenPicture::Pan(int dx, int dy) {
    if (!Holding())
        return false;
    const QPointF before = m_centre;
    const qreal scale = Scale();
    m_centre +=
        QPointF(dx * width() / qreal(kPanParts) / scale, dy * height() / qreal(kPanParts) / scale);
    KeepInside();
    if (m_centre == before)
        return false;
    update();
    return true;
}

void FrozenPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    KeepInside();
}

void FrozenPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize shown = m_frame.deviceIndependentSize().toSize();
    if (m_step == 0 && shown == size()) { // the usual case: exactly the pixels that were shown
        painter.drawPixmap(0, 0, m_frame);
        return;
    }
    // Magnified, or the window changed size since: black where the frame does not reach.
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    if (m_step == 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(platform::media::fitFrame(shown, size()), m_frame);
        return;
    }
    // Only the part in view is scaled, and smoothly: magnified text stays readable.
    const QRectF target = Target();
    const QRectF visible = target.intersected(QRectF(rect()));
    if (visible.isEmpty())
        return;
    const qreal toSource = m_frame.width() / target.width();
    const QRectF source((visible.topLeft() - target.topLeft()) * toSource,
                        visible.size() * toSource);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(visible, m_frame, source);
}
