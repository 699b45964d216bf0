#pragma once
// Holds the live picture still and lets it go again, magnifies and moves over the still one,
// and saves the picture on the screen as a snapshot; with the mark and the short answers these
// show over the picture area.

#include <QCoreApplication>
#include <QImage>

#include <functional>
#include <optional>
#include <utility>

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
    // Told whether a picture is held still and whether it is magnified, at each change.
    using StillChanged = std::function<void(bool frozen, bool magnified)>;
    // What lies over the picture (the reading aids); null while there is none.
    using Overlay = std::function<QWidget*()>;

    // Its layers go into the window, right above its picture area.
    FreezeAndSnapshot(QWidget& window, PictureArea& picture, LivePicture live, Overlay overlay);

    // Holds the live picture still, or lets it go on again.
    void ToggleFreeze();
    void ReleaseFreeze();
    // Holds the live picture still unless one is held already; false when there is none to
    // hold. Both are said unless the caller says what it does with the picture.
    bool Freeze(bool say = true);
    bool Frozen() const;
    // The held picture as it was on the screen, whole and without what lies over it; null
    // while live.
    QImage HeldPicture() const;
    void OnStillChanged(StillChanged changed);
    // The still picture one step larger (1), smaller (-1) or whole again (0), around the
    // middle of the view; the step is shown and said. Live, nothing.
    void ZoomStill(int direction);
    // Moves over the magnified still picture by a fifth of the view (dx, dy: -1, 0 or 1).
    void PanStill(int dx, int dy);
    // The picture on the screen as a PNG in the user's Pictures folder, and the answer to it.
    void SaveSnapshot();
    // What the picture area shows, as on the screen, without the viewer's own notices.
    QImage PictureOnScreen() const;
    void PlaceIn(const QRect& pictureArea);

private:
    void StillChangedNow();
    void ShowFrozenMark();

    QWidget& m_window;
    PictureArea& m_picture;
    LivePicture m_live;
    Overlay m_overlay;
    StillChanged m_stillChanged;
    FrozenPicture* m_frozen = nullptr; // over the picture area while frozen
    PictureNotice* m_frozenMark = nullptr;
    PictureNotice* m_notice = nullptr; // short messages over the picture
    // A limit is said once, until the user leaves it: the zoom's end (1 larger, -1 smaller,
    // 0 whole) and the edge of the still picture in the direction last pressed.
    std::optional<int> m_zoomEndSaid;
    std::optional<std::pair<int, int>> m_edgeSaid;
};
