#include "device/CommandToolbar.h"

#include "device/CommandIds.h"
#include "device/MagnifierModel.h"
#include "res/Pictures.h"
#include "res/resource.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPalette>

namespace {

struct Position {
    int initialPicture;
    bool button;
    bool dropDown;
};

// Slot n belongs to toolbar position n; the gaps' pictures are never shown.
constexpr std::array<Position, device::kToolbarPositions> kPositions{{
    {res::IDB_COLOR_WHITE, false, false},
    {device::kMagnifier.zoomPicture(0), true, false},
    {res::IDB_COLOR_WHITE, false, false},
    {res::IDB_COLOR_RED, true, false},
    {res::IDB_COLOR_WHITE, false, false},
    {res::IDB_HAND_L, true, false},
    {res::IDB_COLOR_WHITE, false, false},
    {res::IDB_HELP, true, true},
}};

// What a button shows, for those who cannot see it: the factor, the hand.
QString accessibleNameOf(int commandId, int pictureId) {
    const QString tip = CommandToolbar::ToolTipText(commandId);
    if (commandId == device::ID_MAGNIFICATION) {
        if (const char* factor = model::zoomTextOf(pictureId))
            return tip + QLatin1Char(' ') + QLatin1String(factor);
    }
    if (commandId == device::ID_ROTATE_IMAGE)
        return tip + (pictureId == res::IDB_HAND_R ? CommandToolbar::tr(", right hand")
                                                   : CommandToolbar::tr(", left hand"));
    return tip;
}

} // namespace

CommandToolbar::CommandToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbar"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setAccessibleName(tr("Magnifier controls"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int position = 0; position < device::kToolbarPositions; ++position) {
        const Position& p = kPositions[position];
        m_images[position] = p.initialPicture;
        if (!p.button) {
            row->addSpacing(kGap);
            continue;
        }
        const int id = device::kFirstToolbarId + position;
        auto* button = new StripButton(id, p.dropDown, this);
        button->setIcon(res::pictureIcon(p.initialPicture));
        button->setToolTip(ToolTipText(id));
        button->setAccessibleName(accessibleNameOf(id, p.initialPicture));
        connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
        connect(button, &StripButton::dropDownPressed, this, &CommandToolbar::dropDownRequested);
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons[position] = button;
    }
    row->addStretch(1);
}

QString CommandToolbar::ToolTipText(int commandId) {
    switch (commandId) {
    case device::ID_MAGNIFICATION:
        return tr("Magnification");
    case device::ID_COLOR_IMAGE:
        return tr("Color image");
    case device::ID_ROTATE_IMAGE:
        return tr("Rotate image by 180\u00B0");
    case device::ID_HELP_BUTTON:
        return tr("Help");
    default:
        return {};
    }
}

void CommandToolbar::SetImage(int slot, int pictureId) {
    if (slot < 0 || slot >= device::kToolbarPositions)
        return;
    m_images[slot] = pictureId;
    if (StripButton* button = m_buttons[slot]) {
        button->setIcon(res::pictureIcon(pictureId));
        const QString name = accessibleNameOf(button->commandId(), pictureId);
        if (name != button->accessibleName()) {
            button->setAccessibleName(name);
            // What a screen reader announces: the factor or hand the button shows now.
            QAccessibleEvent changed(button, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
}

int CommandToolbar::Image(int slot) const {
    return slot >= 0 && slot < device::kToolbarPositions ? m_images[slot] : 0;
}

StripButton* CommandToolbar::Button(int commandId) const {
    const int position = device::toolbarPosition(commandId);
    return position < 0 ? nullptr : m_buttons[position];
}

void CommandToolbar::SetButtonEnabled(int commandId, bool enabled) {
    if (StripButton* button = Button(commandId))
        button->setEnabled(enabled);
}

void CommandToolbar::Redraw() {
    repaint();
}
