#pragma once
// A notice in large print over the picture area: yellow on black, as magnifiers show text,
// and told to a screen reader as an alert.

#include <QLabel>

class QTimer;

class PictureNotice : public QLabel {
    Q_OBJECT
public:
    // Whole: over all of the picture area, hiding what it shows.
    enum class Place { TopLeft, Centre, Whole };

    static constexpr qreal kPoints = 26.0;

    PictureNotice(Place place, QWidget* parent);

    // Shows the text (replacing any other) and, with a duration, hides it after that long.
    void Show(const QString& text, int milliseconds = 0);
    // Where it lies within the picture area, which it never leaves.
    void PlaceIn(const QRect& pictureArea);

private:
    Place m_place;
    QRect m_area;
    QTimer* m_hide;
};
