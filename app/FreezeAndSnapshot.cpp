#include "app/FreezeAndSnapshot.h"

#include "app/Announcer.h"
#include "app/FrozenPicture.h"
#include "app/PictureArea.h"
#include "app/PictureNotice.h"
#include "app/Snapshot.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>

FreezeAndSnapshot::FreezeAndSnapshot(QWidget& window, PictureArea& picture, LivePicture live,
                                     Overlay overlay)
    : m_window(window), m_picture(picture), m_live(std::move(live)), m_overlay(std::move(overlay)) {
    m_frozen = new FrozenPicture(&window); // above the picture, below the reading aids
    m_frozenMark =
        new PictureNotice(PictureNotice::Place::TopLeft, PictureNotice::Importance::Mark, &window);
    m_frozenMark->setObjectName(QStringLiteral("frozenMark"));
    m_notice =
        new PictureNotice(PictureNotice::Place::Centre, PictureNotice::Importance::Answer, &window);
    m_notice->setObjectName(QStringLiteral("pictureNotice"));
}

void FreezeAndSnapshot::ToggleFreeze() {
    if (m_frozen->Holding()) {
        ReleaseFreeze();
        Announcer::Say(tr("Live picture"));
        return;
    }
    Freeze();
}

bool FreezeAndSnapshot::Freeze(bool say) {
    if (m_frozen->Holding())
        return true;
    if (!m_live()) { // nothing live to hold
        if (say)
            Announcer::SayAndShow(*m_notice, tr("There is no live picture to freeze."));
        return false;
    }
    m_frozen->Hold(m_picture.grab());
    ShowFrozenMark();
    m_picture.SetFrozen(true);
    if (say)
        Announcer::Say(tr("Frozen"));
    StillChangedNow();
    return true;
}

QImage FreezeAndSnapshot::HeldPicture() const {
    return m_frozen->Held().toImage();
}

void FreezeAndSnapshot::ReleaseFreeze() {
    if (!m_frozen->Holding())
        return;
    m_frozen->Release();
    m_zoomEndSaid.reset();
    m_edgeSaid.reset();
    m_frozenMark->Withdraw();
    m_picture.SetFrozen(false);
    StillChangedNow();
}

bool FreezeAndSnapshot::Frozen() const {
    return m_frozen->Holding();
}

void FreezeAndSnapshot::OnStillChanged(StillChanged changed) {
    m_stillChanged = std::move(changed);
    StillChangedNow();
}

void FreezeAndSnapshot::StillChangedNow() {
    if (m_stillChanged)
        m_stillChanged(m_frozen->Holding(), m_frozen->Holding() && m_frozen->Zoom() > 1.0);
}

void FreezeAndSnapshot::ShowFrozenMark() {
    const qreal zoom = m_frozen->Zoom();
    m_frozenMark->Show(zoom > 1.0 ? tr("Frozen, zoom %1x").arg(QLocale().toString(zoom))
                                  : tr("Frozen"));
}

void FreezeAndSnapshot::ZoomStill(int direction) {
    if (!m_frozen->Holding())
        return;
    const bool changed = direction > 0   ? m_frozen->ZoomIn()
                         : direction < 0 ? m_frozen->ZoomOut()
                                         : m_frozen->Fit();
    // Said also at the end of the steps, where the key changes nothing, so that the user
    // hears where the picture is; but once, not at every press against it.
    if (!changed && m_zoomEndSaid == direction)
        return;
    m_zoomEndSaid = changed ? std::nullopt : std::optional<int>(direction);
    if (changed)
        m_edgeSaid.reset(); // another view, with edges of its own
    ShowFrozenMark();
    Announcer::Say(tr("Zoom %1x").arg(QLocale().toString(m_frozen->Zoom())));
    StillChangedNow();
}

void FreezeAndSnapshot::PanStill(int dx, int dy) {
    if (!m_frozen->Holding())
        return;
    if (m_frozen->Pan(dx, dy)) {
        m_edgeSaid.reset(); // away from the edge: the next one is said again
        return;
    }
    if (m_edgeSaid == std::pair(dx, dy))
        return;
    m_edgeSaid = std::pair(dx, dy);
    Announcer::SayAndShow(*m_notice, tr("The edge of the picture"));
}

QImage FreezeAndSnapshot::PictureOnScreen() const {
    // The picture and the reading aids as they lie over each other on the screen.
    const QRect area = m_picture.geometry();
    const qreal ratio = m_window.devicePixelRatioF();
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QWidget* layer :
         {static_cast<QWidget*>(&m_picture), static_cast<QWidget*>(m_frozen), m_overlay()}) {
        if (layer && layer->isVisible())
            layer->render(&painter, layer->geometry().topLeft() - area.topLeft(), QRegion(),
                          QWidget::DrawChildren);
    }
    return image;
}

void FreezeAndSnapshot::SaveSnapshot() {
    constexpr int kNoticeMs = 4000;
    if (!m_live()) {
        const QString nothing = tr("There is no live picture to save.");
        m_notice->Show(nothing, kNoticeMs);
        Announcer::Say(nothing);
        return;
    }
    const QString folder = SnapshotFolder();
    const SnapshotResult result =
        ::SaveSnapshot(PictureOnScreen(), folder, QDateTime::currentDateTime());
    if (result.saved) {
        m_notice->Show(tr("Saved in %1 as %2")
                           .arg(SnapshotFolderName(folder), QFileInfo(result.path).fileName()),
                       kNoticeMs);
        // The file's name is long and made of digits: heard, the folder is what counts.
        Announcer::Say(tr("Picture saved in %1").arg(SnapshotFolderName(folder)));
        return;
    }
    const QString failed = tr("The picture could not be saved: %1").arg(result.error);
    m_notice->Show(failed, 2 * kNoticeMs);
    Announcer::Say(failed);
}

void FreezeAndSnapshot::PlaceIn(const QRect& pictureArea) {
    m_frozen->setGeometry(pictureArea);
    m_frozenMark->PlaceIn(pictureArea);
    m_notice->PlaceIn(pictureArea);
}
