#pragma once
// The picture area (control 1003): shows the lost-connection picture at its own size.

#include <QWidget>

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
