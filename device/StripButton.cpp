#include "device/StripButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionToolButton>

namespace {

// Only the size of the drop-down arrow differs from the application's style.
class WideArrowStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_MenuButtonIndicator)
            return StripButton::kArrowWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

constexpr int kFocusPen = 4;
const QColor kFocusColour(0x00, 0x3c, 0xb4); // dark blue: visible on white, yellow and grey

} // namespace

StripButton::StripButton(int commandId, bool withDropDown, QWidget* parent)
    : QToolButton(parent), m_commandId(commandId), m_dropDown(withDropDown) {
    setObjectName(QStringLiteral("button%1").arg(commandId));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(kImageSide, kImageSide));
    setFocusPolicy(Qt::TabFocus);
    if (m_dropDown) {
        auto* style = new WideArrowStyle;
        style->setParent(this);
        setStyle(style);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    setFixedSize(kSide + (m_dropDown ? kArrowWidth : 0), kSide);
}

QRect StripButton::arrowRect() const {
    if (!m_dropDown)
        return {};
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void StripButton::initStyleOption(QStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    if (m_dropDown) // no menu of its own, but the arrow is drawn and hit like one
        option->features |=
            QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
}

void StripButton::mousePressEvent(QMouseEvent* event) {
    if (m_dropDown && event->button() == Qt::LeftButton &&
        arrowRect().contains(event->position().toPoint())) {
        event->accept();
        if (isEnabled())
            emit dropDownPressed(m_commandId);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void StripButton::keyPressEvent(QKeyEvent* event) {
    // The keyboard's way to a drop-down arrow, as in menus and combo boxes.
    const bool opens = event->key() == Qt::Key_F4 ||
                       (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    if (m_dropDown && opens) {
        event->accept();
        emit dropDownPressed(m_commandId);
        return;
    }
    // Space is the viewer's freeze key, so Enter presses the focused button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void StripButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(kFocusColour, kFocusPen));
    const int inset = kFocusPen / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}
