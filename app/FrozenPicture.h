#pragma once
// The picture held still: the frame that was on the screen when the user froze it, shown
// over the live picture, which goes on underneath. It can be magnified in steps and moved
// over, the middle of the view staying on what the user looks at.

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <iterator>

class FrozenPicture : public QWidget {
    Q_OBJECT
public:
    // From the picture as it was on the screen to eight times that.
    static constexpr qreal kZoomSteps[] = {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
    // How far one move goes, as a part of the view.
    static constexpr int kPanParts = 5;

    explicit FrozenPicture(QWidget* parent);

    void Hold(const QPixmap& frame);
    void Release(); // and back to the whole picture
    bool Holding() const { return !m_frame.isNull(); }
    const QPixmap& Held() const { return m_frame; }

    // One step larger or smaller, or the whole picture again; false when it stays as it was.
    bool ZoomIn();
    bool ZoomOut();
    bool Fit();
    qreal Zoom() const { return kZoomSteps[m_step]; }
    // A fifth of the view towards the side (dx, dy each -1, 0 or 1); false at that edge.
    bool Pan(int dx, int dy);
    // The point of the held frame at the middle of the view, in the frame's own units.
    QPointF Centre() const { return m_centre; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF Shown() const { return m_frame.deviceIndependentSize(); }
    // View pixels per frame unit at the current step.
    qreal Scale() const;
    // Where the whole frame lies in the view.
    QRectF Target() const;
    // Keeps the view on the picture: a magnified side never shows beyond its edge, one
    // smaller than the view stays in the middle.
    void KeepInside();
    bool ZoomTo(int step);

    QPixmap m_frame;
    int m_step = 0;
    QPointF m_centre;
};
