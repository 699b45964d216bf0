#pragma once
// The picture held still: the frame that was on the screen when the user froze it, shown
// over the live picture, which goes on underneath.

#include <QPixmap>
#include <QWidget>

class FrozenPicture : public QWidget {
    Q_OBJECT
public:
    explicit FrozenPicture(QWidget* parent);

    void Hold(const QPixmap& frame);
    void Release();
    bool Holding() const { return !m_frame.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_frame;
};
