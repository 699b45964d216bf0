#pragma once
// On Wayland a window comes to the front only with an activation token the compositor made
// for a user's action: a later start hands over its own, which the running viewer uses for
// its window (Qt's Wayland plugin reads it when the window asks to be activated).

#include <QString>

namespace WaylandActivation {

// Whether the compositor at WAYLAND_DISPLAY offers the XDG activation protocol.
bool CompositorSupportsActivation();

// Prepares the activation that a raise of the window asks for next; on Wayland, writes to the
// log why the window cannot come to the front when it cannot. Nothing to do on X11.
void PrepareRaise(const QString& activationToken);

} // namespace WaylandActivation
