#pragma once
// The picture area (control 1003): shows the lost-connection picture at its own size, and
// hosts the live picture's video window while the magnifier is connected.

#include <QWidget>

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);

    // What assistive technology is told the area shows.
    void SetLive(bool live);
    void SetFrozen(bool frozen);

signals:
    // Anywhere on the picture, the live one included (its window passes the click on).
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
