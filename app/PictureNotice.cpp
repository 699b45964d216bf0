#include "app/PictureNotice.h"

#include <QAccessible>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kMargin = 16;

} // namespace

PictureNotice::PictureNotice(Place place, QWidget* parent)
    : QLabel(parent), m_place(place), m_hide(new QTimer(this)) {
    QFont large = font();
    large.setPointSizeF(kPoints);
    large.setBold(true);
    setFont(large);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(12);
    setAutoFillBackground(true);
    QPalette contrast = palette();
    contrast.setColor(QPalette::Window, Qt::black);
    contrast.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(contrast);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void PictureNotice::Show(const QString& text, int milliseconds) {
    setText(text);
    setAccessibleName(text);
    PlaceIn(m_area);
    show();
    raise();
    if (milliseconds > 0)
        m_hide->start(milliseconds);
    else
        m_hide->stop();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void PictureNotice::PlaceIn(const QRect& pictureArea) {
    m_area = pictureArea;
    if (m_place == Place::Whole) {
        setGeometry(pictureArea);
        return;
    }
    const int room = std::max(0, pictureArea.width() - 2 * kMargin);
    // A mark in the corner is as wide as its word; a message in the middle wraps.
    const int width = std::min(room, m_place == Place::Centre ? 900 : sizeHint().width());
    const int height = std::min(heightForWidth(width), std::max(0, pictureArea.height()));
    QRect at(0, 0, width, height);
    if (m_place == Place::Centre)
        at.moveCenter(pictureArea.center());
    else
        at.moveTopLeft(pictureArea.topLeft() + QPoint(kMargin, kMargin));
    setGeometry(at);
}
