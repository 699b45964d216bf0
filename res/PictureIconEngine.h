#pragma once
// Renders one picture of the viewer as an icon, at the pixel size each paint asks for.

#include <QIconEngine>

namespace res {

class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(int id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new PictureIconEngine(m_id); }
    QString key() const override { return QStringLiteral("tavelin-picture"); }

private:
    int m_id;
};

} // namespace res
