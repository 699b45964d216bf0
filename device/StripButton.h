#pragma once
// One big flat button of the toolbar: a 60x60 picture in a 70x70 button, a focus frame and a
// pressed look that are hard to miss, optionally a name written on the picture, and optionally
// its own large drop-down arrow that reports presses instead of opening a menu itself.

#include "res/StripGeometry.h"

#include <QToolButton>

class StripButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSide = res::TOOLBAR_STRIP_HEIGHT; // the buttons fill the strip
    static constexpr int kImageSide = 60;
    static constexpr int kArrowWidth = 24; // wide enough to hit without aiming

    StripButton(int commandId, bool withDropDown, QWidget* parent);

    int commandId() const { return m_commandId; }
    bool hasDropDown() const { return m_dropDown; }
    // The arrow's part of the button, in button coordinates; empty without an arrow.
    QRect arrowRect() const;
    // A name written across the foot of the picture, one line per '\n'; empty: none.
    void SetLabel(const QString& label);
    // Widens the button where any of these names would not fit across it in large print, so
    // that it keeps its width from one name to the next.
    void MakeRoomFor(const QStringList& labels);
    QString label() const { return m_label; }

signals:
    void dropDownPressed(int commandId);

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The button without its arrow.
    QRect bodyRect() const;
    static QFont LabelFont();
    void paintLabel(QPainter& painter) const;

    int m_commandId;
    bool m_dropDown;
    QString m_label;
};
