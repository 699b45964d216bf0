#include "app/PictureNotice.h"

#include <QAccessible>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kMargin = 16;

} // namespace

PictureNotice::PictureNotice(Place place, Importance importance, QWidget* parent)
    : QLabel(parent), m_place(place), m_importance(importance), m_hide(new QTimer(this)) {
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
    connect(m_hide, &QTimer::timeout, this, &PictureNotice::Withdraw);
    hide();
}

void PictureNotice::Show(const QString& text, int milliseconds) {
    // Only the latest answer counts: an earlier one, which would lie in the same place, goes.
    if (m_importance == Importance::Answer && parentWidget()) {
        for (PictureNotice* other :
             parentWidget()->findChildren<PictureNotice*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->m_importance == Importance::Answer && other->m_wanted)
                other->Withdraw();
    }
    m_text = text;
    setText(text);
    setAccessibleName(text);
    m_wanted = true;
    if (milliseconds > 0)
        m_hide->start(milliseconds);
    else
        m_hide->stop();
    PlaceIn(m_area);
    if (!isHidden()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void PictureNotice::Withdraw() {
    m_hide->stop();
    m_wanted = false;
    Arrange();
}

void PictureNotice::Arrange() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QList<PictureNotice*> notices =
        parent->findChildren<PictureNotice*>(Qt::FindDirectChildrenOnly);
    for (PictureNotice* notice : notices) {
        const bool covered = std::any_of(notices.begin(), notices.end(), [&](PictureNotice* o) {
            return o->m_wanted && o->m_importance > notice->m_importance &&
                   o->geometry().intersects(notice->geometry());
        });
        // A notice over the whole area still hides what it covers (a stalled picture must
        // not look live), but holds its words back under a more important one.
        const bool blank = covered && notice->m_place == Place::Whole;
        notice->setText(blank ? QString() : notice->m_text);
        notice->setVisible(notice->m_wanted && (!covered || blank));
    }
    // Raised in order of importance, so that the one whose words show is on top.
    std::stable_sort(notices.begin(), notices.end(), [](PictureNotice* a, PictureNotice* b) {
        return a->m_importance < b->m_importance;
    });
    for (PictureNotice* notice : notices)
        if (!notice->isHidden())
            notice->raise();
}

void PictureNotice::PlaceIn(const QRect& pictureArea) {
    m_area = pictureArea;
    if (m_place == Place::Whole) {
        setGeometry(pictureArea);
        Arrange();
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
    Arrange(); // a smaller area may bring two notices over each other
}
