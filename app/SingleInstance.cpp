#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
constexpr int kConnectTimeoutMs = 2000;
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 10000;

QString lockPathFor(const QString& serverPath) {
    const QString dir =
        QFileInfo(serverPath).isAbsolute() ? QString() : QDir::tempPath() + QLatin1Char('/');
    return dir + serverPath + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent), m_serverPath(std::move(serverPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

QString SingleInstance::defaultServerPath() {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir()) {
        return runtimeDir + QStringLiteral("/tavelin-instance");
    }
    return QStringLiteral("tavelin-%1").arg(::getuid());
}

SingleInstance::Claim SingleInstance::claim() {
    // The lock makes test-and-listen one step, so two starts at the same moment cannot both
    // find no server; a lock left by a crashed process is stale and taken over.
    QLockFile lock(lockPathFor(m_serverPath));
    if (!lock.tryLock(kLockTimeoutMs)) {
        m_error = QStringLiteral("cannot lock %1").arg(lockPathFor(m_serverPath));
        return Claim::Failed;
    }
    if (askRunningToRaise()) {
        return Claim::AnotherRuns;
    }
    return listen() ? Claim::First : Claim::Failed;
}

bool SingleInstance::askRunningToRaise() {
    // Only a listening viewer answers; a socket file left by a crashed one refuses the
    // connection, and a window of another program plays no part at all.
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kRaiseRequest.data(), kRaiseRequest.size());
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    // A viewer that accepted the connection runs even if it is too busy to answer in time.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    QLocalServer::removeServer(m_serverPath); // a stale socket file from a crashed viewer
    if (!m_server.listen(m_serverPath)) {
        m_error =
            QStringLiteral("cannot listen on %1: %2").arg(m_serverPath, m_server.errorString());
        return false;
    }
    return true;
}

void SingleInstance::serveConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Bounded: a client that sends garbage without a newline cannot grow the buffer.
            if (!socket->canReadLine() && socket->bytesAvailable() < 64) {
                return;
            }
            const QByteArray line = socket->readLine(64);
            if (line == kRaiseRequest) {
                socket->write(kRaiseAnswer.data(), kRaiseAnswer.size());
                emit raiseRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
