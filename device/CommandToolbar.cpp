#include "device/CommandToolbar.h"

#include "res/Pictures.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QStringList>

Q_LOGGING_CATEGORY(lcToolbar, "tavelin.toolbar", QtInfoMsg)

namespace {

using device::StripCommand;

QString translated(const char* text) {
    return QCoreApplication::translate("CommandToolbar", text);
}

// The row of a state that is told by its name, not by its picture; null for another.
const device::StatePicture* namedState(int commandId, int state) {
    const StripCommand* command = device::stripCommand(commandId);
    if (!command || state < 0 || state >= static_cast<int>(command->pictures.size()))
        return nullptr;
    const device::StatePicture& row = command->pictures[static_cast<std::size_t>(state)];
    return row.label ? &row : nullptr;
}

// What a button shows, for those who cannot see it: the factor, the hand, the colour mode.
QString accessibleNameOf(int commandId, int pictureId, int state) {
    if (const device::StatePicture* named = namedState(commandId, state))
        return CommandToolbar::ToolTipText(commandId) + translated(named->nameSuffix);
    const QString tip = CommandToolbar::ToolTipText(commandId);
    const StripCommand* command = device::stripCommand(commandId);
    if (!command)
        return tip;
    if (command->showsZoom) {
        if (const char* factor = model::zoomTextOf(pictureId))
            return tip + QLatin1Char(' ') + QLatin1String(factor);
        return tip;
    }
    for (const device::StatePicture& state : command->pictures)
        if (state.picture == pictureId && state.nameSuffix)
            return tip + translated(state.nameSuffix);
    return tip;
}

QString placeText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

CommandToolbar::CommandToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbar"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setAccessibleName(tr("Magnifier controls"));

    // Slot n belongs to toolbar position n; the gaps' pictures are never shown.
    m_images.fill(device::kGapPicture);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const StripCommand& command : device::kStripCommands) {
        row->addSpacing(kGap);
        const int id = command.id;
        const int position = device::toolbarPosition(id);
        const int initialPicture = command.pictures.front().picture;
        m_images[position] = initialPicture;
        auto* button = new StripButton(id, command.dropDown, this);
        button->setIcon(res::pictureIcon(initialPicture));
        button->setToolTip(ToolTipText(id));
        button->setAccessibleName(accessibleNameOf(id, initialPicture, 0));
        if (const device::StatePicture* named = namedState(id, 0)) {
            QStringList labels;
            for (const device::StatePicture& state : command.pictures)
                if (state.label)
                    labels << translated(state.label);
            button->MakeRoomFor(labels);
            button->SetLabel(translated(named->label));
        }
        button->setAccessibleDescription(translated(command.description));
        connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
        connect(button, &StripButton::dropDownPressed, this, &CommandToolbar::dropDownRequested);
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons[position] = button;
    }
    row->addStretch(1);
}

QString CommandToolbar::ToolTipText(int commandId) {
    const StripCommand* command = device::stripCommand(commandId);
    return command ? translated(command->toolTip) : QString();
}

void CommandToolbar::SetImage(int slot, int pictureId) {
    if (slot < 0 || slot >= device::kToolbarPositions)
        return;
    m_images[slot] = pictureId;
    if (StripButton* button = m_buttons[slot]) {
        button->setIcon(res::pictureIcon(pictureId));
        UpdateAccessibleName(button,
                             accessibleNameOf(button->commandId(), pictureId, m_states[slot]));
    }
}

void CommandToolbar::SetState(int slot, int state) {
    if (slot < 0 || slot >= device::kToolbarPositions || !m_buttons[slot])
        return;
    StripButton* button = m_buttons[slot];
    const device::StatePicture* named = namedState(button->commandId(), state);
    if (!named)
        return;
    m_states[slot] = state;
    button->SetLabel(translated(named->label));
    UpdateAccessibleName(button, accessibleNameOf(button->commandId(), m_images[slot], state));
}

void CommandToolbar::UpdateAccessibleName(StripButton* button, const QString& name) {
    if (name == button->accessibleName())
        return;
    // The toolkit tells assistive technology of the change itself, once.
    button->setAccessibleName(name);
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

QString CommandToolbar::ButtonPlaces() const {
    QStringList places;
    for (const StripButton* button : m_buttons) {
        if (!button)
            continue;
        const QPoint origin = button->mapTo(window(), QPoint(0, 0));
        QString place = QStringLiteral("%1 at %2")
                            .arg(button->commandId())
                            .arg(placeText(QRect(origin, button->size())));
        if (const QRect arrow = button->arrowRect(); !arrow.isEmpty())
            place += QStringLiteral(" arrow ") + placeText(arrow.translated(origin));
        places << place;
    }
    return places.join(QStringLiteral("; "));
}

void CommandToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout has placed the buttons by now; tests find them from this line.
    qCDebug(lcToolbar, "strip buttons: %s", qUtf8Printable(ButtonPlaces()));
}
