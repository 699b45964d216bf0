#include "platform/devices/SimControlServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kBufferProperty = "tavelinPending";

bool serverAnswers(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    // A stale socket refuses at once; only a live server makes this wait.
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return live;
}

QByteArray withoutCarriageReturn(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

SimControlServer::SimControlServer(SimulatedDeviceBus& bus, QObject* parent)
    : QObject(parent), m_protocol(bus), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SimControlServer::onNewConnection);
}

SimControlServer::~SimControlServer() = default;

bool SimControlServer::clearPath(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        m_error = QStringLiteral("cannot inspect %1: %2").arg(path, strerror(errno));
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        m_error = QStringLiteral("%1 exists and is not a socket").arg(path);
        return false;
    }
    if (serverAnswers(path)) {
        m_error = QStringLiteral("%1 is in use by a running server").arg(path);
        return false;
    }
    if (::unlink(native.constData()) != 0) {
        m_error = QStringLiteral("cannot remove stale socket %1: %2").arg(path, strerror(errno));
        return false;
    }
    return true;
}

bool SimControlServer::listen(const QString& path) {
    m_error.clear();
    if (m_server->isListening())
        m_server->close();
    if (!clearPath(path))
        return false;
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
        return false;
    }
    // Qt leaves the owner's execute bit on; a socket needs only read and write.
    if (::chmod(path.toLocal8Bit().constData(), S_IRUSR | S_IWUSR) != 0) {
        m_error = QStringLiteral("cannot restrict %1: %2").arg(path, strerror(errno));
        m_server->close();
        return false;
    }
    return true;
}

void SimControlServer::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void SimControlServer::onReadyRead(QLocalSocket* socket) {
    QByteArray pending = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = withoutCarriageReturn(pending.left(end));
        pending.remove(0, end + 1);
        if (line.size() > kMaxLine)
            break;
        const std::string reply = m_protocol.answer(std::string_view(line.data(), line.size()));
        socket->write(QByteArray::fromStdString(reply + '\n'));
    }
    // Either a complete line was too long or an unfinished one already is: answer and drop.
    if (end >= 0 || pending.size() > kMaxLine + 1) {
        socket->write("error line too long\n");
        socket->setProperty(kBufferProperty, QByteArray());
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        socket->disconnectFromServer();
        return;
    }
    socket->setProperty(kBufferProperty, pending);
}

} // namespace platform
