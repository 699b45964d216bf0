#pragma once
// A notice in large print over the picture area: yellow on black, as magnifiers show text,
// and told to a screen reader as an alert. Notices never lie over each other: where two
// would, only the more important one's text shows, and the other's comes back when it goes.

#include <QLabel>

class QTimer;

class PictureNotice : public QLabel {
    Q_OBJECT
public:
    // Whole: over all of the picture area, hiding what it shows.
    enum class Place { TopLeft, Centre, Whole };

    // Least important first: a mark of a state the user chose, a condition that stands
    // until it is over (and says what to do about it), the short answer to a key the user
    // just pressed, who would otherwise hear and see nothing.
    enum class Importance { Mark, Condition, Answer };

    static constexpr qreal kPoints = 26.0;

    PictureNotice(Place place, Importance importance, QWidget* parent);

    // Shows the text (replacing any other, and any other answer beside it) and, with a
    // duration, withdraws it after that long.
    void Show(const QString& text, int milliseconds = 0);
    void Withdraw();
    // Where it lies within the picture area, which it never leaves.
    void PlaceIn(const QRect& pictureArea);

private:
    // Shows the wanted notices among this one's siblings that no more important one covers.
    void Arrange();

    Place m_place;
    Importance m_importance;
    QRect m_area;
    QTimer* m_hide;
    bool m_wanted = false;
    QString m_text;
};
