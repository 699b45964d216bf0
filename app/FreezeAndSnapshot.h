#pragma once
// Holds the live picture still and lets it go again, and saves the picture on the screen as a
// snapshot; with the mark and the short answers these show over the picture area.

#include <QCoreApplication>
#include <QImage>

#include <functional>

class FrozenPicture;
class PictureArea;
class PictureNotice;
class QRect;
class QWidget;

class FreezeAndSnapshot {
    Q_DECLARE_TR_FUNCTIONS(FreezeAndSnapshot)
public:
    // Whether a live picture is on the screen.
    using LivePicture = std::function<bool()>;
    // What lies over the picture (the reading aids); null while there is none.
    using Overlay = std::function<QWidget*()>;

    // Its layers go into the window, right above its picture area.
    FreezeAndSnapshot(QWidget& window, PictureArea& picture, LivePicture live, Overlay overlay);

    // Holds the live picture still, or lets it go on again.
    void ToggleFreeze();
    void ReleaseFreeze();
    // The picture on the screen as a PNG in the user's Pictures folder, and the answer to it.
    void SaveSnapshot();
    // What the picture area shows, as on the screen, without the viewer's own notices.
    QImage PictureOnScreen() const;
    void PlaceIn(const QRect& pictureArea);

private:
    QWidget& m_window;
    PictureArea& m_picture;
    LivePicture m_live;
    Overlay m_overlay;
    FrozenPicture* m_frozen = nullptr; // over the picture area while frozen
    PictureNotice* m_frozenMark = nullptr;
    PictureNotice* m_notice = nullptr; // short messages over the picture
};
