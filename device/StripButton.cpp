#include "device/StripButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace {

constexpr int kArrowSide = 20; // solid over 16 pixels; the platform draws 6
const QColor kArrowColour(0x1a, 0x1a, 0x1a);

// Only the drop-down arrow differs from the application's style: wider, and drawn large.
class WideArrowStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_MenuButtonIndicator)
            return StripButton::kArrowWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorArrowDown)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        const QPointF centre = QRectF(option->rect).center();
        const qreal half = kArrowSide / 2.0;
        const QPointF corners[] = {{centre.x() - half, centre.y() - half / 2},
                                   {centre.x() + half, centre.y() - half / 2},
                                   {centre.x(), centre.y() + half / 2 + 1}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option->state & State_Enabled ? kArrowColour : QColor(0x59, 0x59, 0x59));
        painter->drawPolygon(corners, 3);
        painter->restore();
    }
};

constexpr int kFocusPen = 4;
const QColor kFocusColour(0x00, 0x3c, 0xb4); // dark blue: visible on white, yellow and grey
// Inside the dark ring a light one, between it and the picture: one of the two stands out
// from whatever lies beside the frame, a dark picture's edge or a grey button.
constexpr int kFocusLightPen = 1;
const QColor kFocusLight(Qt::white);
// Held down, the margin around the picture turns dark: far above 3:1 against the white strip.
const QColor kPressedColour(0x1a, 0x1a, 0x1a);
// The name on the picture: white on black, greyed a little when the button is disabled; its
// capitals 14 pixels high, across the button inside the focus frame.
const QColor kLabelBand(0x00, 0x00, 0x00);
const QColor kLabelBandDisabled(0x3c, 0x3c, 0x3c);
constexpr int kLabelPixels = 20;
constexpr int kLabelPadding = 2;
constexpr int kLabelInset = 5; // the focus frame's two rings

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

void StripButton::SetLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    update();
}

QFont StripButton::LabelFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    font.setPixelSize(kLabelPixels);
    return font;
}

void StripButton::MakeRoomFor(const QStringList& labels) {
    const QFontMetrics metrics(LabelFont());
    int widest = 0;
    for (const QString& label : labels)
        for (const QString& line : label.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    const int body = std::max(kSide, widest + 2 * (kLabelInset + kLabelPadding));
    setFixedSize(body + (m_dropDown ? kArrowWidth : 0), kSide);
}

QRect StripButton::bodyRect() const {
    const QRect arrow = arrowRect();
    return arrow.isEmpty() ? rect() : QRect(0, 0, arrow.left(), height());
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
    QPainter painter(this);
    paintLabel(painter);
    if (isDown()) {
        // The margin between the body's edge and its picture.
        const QRect body = bodyRect();
        const int margin = (body.height() - kImageSide) / 2;
        painter.setPen(QPen(kPressedColour, margin, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = margin / 2.0;
        painter.drawRect(QRectF(body).adjusted(inset, inset, -inset, -inset));
    }
    if (!hasFocus())
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFocusColour, kFocusPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal dark = kFocusPen / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(dark, dark, -dark, -dark));
    painter.setPen(QPen(kFocusLight, kFocusLightPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal light = kFocusPen + kFocusLightPen / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(light, light, -light, -light));
}

void StripButton::paintLabel(QPainter& painter) const {
    if (m_label.isEmpty())
        return;
    const QStringList lines = m_label.split(QLatin1Char('\n'));
    QFont font = LabelFont();
    const QRect body = bodyRect();
    const QRect picture(body.x() + (body.width() - kImageSide) / 2,
                        body.y() + (body.height() - kImageSide) / 2, kImageSide, kImageSide);
    const QRect across(body.x() + kLabelInset, picture.y(), body.width() - 2 * kLabelInset,
                       picture.height());
    // A name the button was not widened for is made to fit rather than cut.
    const int room = across.width() - 2 * kLabelPadding;
    for (const QString& line : lines)
        while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(line) > room)
            font.setPixelSize(font.pixelSize() - 1);
    const QFontMetrics metrics(font);
    const int bandHeight = static_cast<int>(lines.size()) * metrics.height();
    const QRect band(across.left(), across.bottom() + 1 - bandHeight, across.width(),
                     std::min(bandHeight, across.height()));
    painter.save();
    painter.fillRect(band, isEnabled() ? kLabelBand : kLabelBandDisabled);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(band.adjusted(kLabelPadding, 0, -kLabelPadding, 0), Qt::AlignCenter, m_label);
    painter.restore();
}
