#pragma once
// On Wayland a window comes to the front only with an activation token the compositor made
// for a user's action: a later start hands over its own, which the running viewer uses for
// its window (Qt's Wayland plugin reads it when the window asks to be activated).

#include <QString>

namespace WaylandActivation {

// The activation token the launcher gave this start: XDG_ACTIVATION_TOKEN, or where that is
// absent, DESKTOP_STARTUP_ID (GLib before 2.76 hands the token on only so). Empty when none.
QString LaunchToken();

// On Wayland, lets the first window of this start come to the front with the launcher's
// token where the launcher named it only DESKTOP_STARTUP_ID (Qt's plugin reads only
// XDG_ACTIVATION_TOKEN). Call before the first window is shown.
void TakeLaunchToken();

// Whether the compositor at WAYLAND_DISPLAY offers the XDG activation protocol.
bool CompositorSupportsActivation();

// Prepares the activation that a raise of the window asks for next; on Wayland, writes to the
// log why the window cannot come to the front when it cannot. Nothing to do on X11.
void PrepareRaise(const QString& activationToken);

} // namespace WaylandActivation
