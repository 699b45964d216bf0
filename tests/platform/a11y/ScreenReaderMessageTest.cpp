// The text a screen reader is to say leaves on the accessibility connection as the focused
// object's name change, with the text itself as the payload, and an empty one after it.
#include "platform/a11y/ScreenReaderMessage.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <vector>

namespace {

class SignalLog : public QObject {
    Q_OBJECT
public:
    std::vector<QDBusMessage> received;
public slots:
    void take(const QDBusMessage& message) { received.push_back(message); }
};

class ScreenReaderMessage : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        m_listener = QDBusConnection::connectToBus(m_address, QStringLiteral("listener"));
        ASSERT_TRUE(m_listener.isConnected());
        ASSERT_TRUE(
            m_listener.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                               QStringLiteral("PropertyChange"), &m_log, SLOT(take(QDBusMessage))));
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // The bridge's connection, as the toolkit opens it when a screen reader runs.
    void OpenBridgeConnection() {
        ASSERT_TRUE(QDBusConnection::connectToBus(m_address, QStringLiteral("a11y")).isConnected());
    }

    void WaitFor(size_t count) {
        QElapsedTimer waited;
        waited.start();
        while (m_log.received.size() < count && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    QProcess m_daemon;
    QString m_address;
    QDBusConnection m_listener{QString()};
    SignalLog m_log;
};

TEST_F(ScreenReaderMessage, IsTheFocusedObjectsNewNameWithTheTextAndThenAnEmptyOne) {
    OpenBridgeConnection();
    QPushButton button(QStringLiteral("Magnification 4x"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(accessible));

    for (const QString& text : {QStringLiteral("Frozen"), QStringLiteral("Frozen")})
        platform::a11y::SayAsNameOf(&button, text);
    WaitFor(4);

    ASSERT_EQ(m_log.received.size(), 4u);
    const QString payloads[] = {QStringLiteral("Frozen"), QString(), QStringLiteral("Frozen"),
                                QString()};
    for (size_t i = 0; i < 4; ++i) {
        const QDBusMessage& message = m_log.received[i];
        EXPECT_EQ(message.path(), path);
        EXPECT_EQ(message.signature(), QStringLiteral("siiva{sv}"));
        const QList<QVariant> args = message.arguments();
        ASSERT_EQ(args.size(), 5);
        EXPECT_EQ(args[0].toString(), QStringLiteral("accessible-name"));
        EXPECT_EQ(args[1].toInt(), 0);
        EXPECT_EQ(args[2].toInt(), 0);
        EXPECT_EQ(args[3].value<QDBusVariant>().variant().toString(), payloads[i]) << i;
    }
    EXPECT_EQ(button.accessibleName(), QString()) << "the object's own name stays";
}

TEST_F(ScreenReaderMessage, WithoutTheBridgeOrAFocusedObjectOrATextNothingIsSent) {
    QPushButton button;
    platform::a11y::SayAsNameOf(&button, QStringLiteral("Frozen")); // no accessibility bus
    OpenBridgeConnection();
    platform::a11y::SayAsNameOf(nullptr, QStringLiteral("Frozen"));
    platform::a11y::SayAsNameOf(&button, QString());
    platform::a11y::SayAsNameOf(&button, QStringLiteral("Live picture")); // the one that goes
    WaitFor(2);
    ASSERT_EQ(m_log.received.size(), 2u);
    EXPECT_EQ(m_log.received[0].arguments().value(3).value<QDBusVariant>().variant().toString(),
              QStringLiteral("Live picture"));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // also when the tests are only listed
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ScreenReaderMessageTest.moc"
