#include "platform/a11y/ScreenReaderMessage.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform::a11y {

namespace {

// The connection the toolkit's bridge opened to the accessibility bus, and its object paths.
constexpr char kBridgeConnection[] = "a11y";
constexpr char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";
constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";

void sendNameChange(const QDBusConnection& bus, const QString& path, const QString& name) {
    QDBusMessage signal = QDBusMessage::createSignal(path, QLatin1String(kObjectEvents),
                                                     QStringLiteral("PropertyChange"));
    // The toolkit's own event carries the object instead of the name, which readers drop.
    signal << QStringLiteral("accessible-name") << 0 << 0 << QVariant::fromValue(QDBusVariant(name))
           << QVariantMap();
    bus.send(signal);
}

} // namespace

void SayAsNameOf(QObject* focused, const QString& text) {
    if (!focused || text.isEmpty())
        return;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
    if (!accessible)
        return;
    const QDBusConnection bus{QLatin1String(kBridgeConnection)};
    if (!bus.isConnected())
        return;
    const QString path =
        QLatin1String(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(accessible));
    sendNameChange(bus, path, text);
    // A reader says a name only when it differs from the last one it heard for the object:
    // an empty name in between lets the same text be said again next time.
    sendNameChange(bus, path, QString());
}

} // namespace platform::a11y
