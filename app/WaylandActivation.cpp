#include "app/WaylandActivation.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <wayland-client.h>

namespace WaylandActivation {

namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "xdg_activation_v1") == 0)
        *static_cast<bool*>(data) = true;
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{onGlobal, onGlobalRemove};

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void log(const char* text) {
    std::fprintf(stderr, "tavelin: %s\n", text);
}

} // namespace

QString LaunchToken() {
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
}

void TakeLaunchToken() {
    if (!onWayland() || !qEnvironmentVariable("XDG_ACTIVATION_TOKEN").isEmpty())
        return;
    const QByteArray token = qgetenv("DESKTOP_STARTUP_ID");
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
}

bool CompositorSupportsActivation() {
    // A connection of its own: Qt's is not to be read from outside its plugin.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &found);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
}

void PrepareRaise(const QString& activationToken) {
    if (!onWayland())
        return;
    static const bool supported = CompositorSupportsActivation();
    if (!supported) {
        log("the compositor offers no XDG activation (xdg_activation_v1): the window cannot "
            "bring itself to the front; the compositor may only mark it as wanting attention");
        return;
    }
    if (activationToken.isEmpty()) {
        log("the second start came without an activation token (XDG_ACTIVATION_TOKEN or "
            "DESKTOP_STARTUP_ID from its launcher): the compositor decides whether the window "
            "comes to the front");
        return;
    }
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
}

} // namespace WaylandActivation
