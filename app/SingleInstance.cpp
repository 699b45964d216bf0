#include "app/SingleInstance.h"

#include "app/InstanceFolder.h"
#include "app/StartLock.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 2000;
// Each start holds the lock only to test and listen, never while it waits for an answer.
constexpr int kLockTimeoutMs = 5000;

// Whoever is at the other end of a local socket is this user.
bool peerIsThisUser(qintptr fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return fd >= 0 &&
           ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(QString(), parent) {
    m_serverPath = defaultServerPath(&m_error);
}

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent), m_serverPath(std::move(serverPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

QString SingleInstance::defaultServerPath(QString* why) {
    const QString folder = InstanceFolder::find(why);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tavelin-instance");
}

SingleInstance::Claim SingleInstance::claim() {
    if (m_serverPath.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no folder for the single-instance socket");
        return Claim::Failed;
    }
    std::unique_ptr<QLocalSocket> running;
    {
        // The lock makes test-and-listen one step, so two starts at the same moment cannot
        // both find no server.
        const StartLock lock(m_serverPath + QStringLiteral(".lock"), kLockTimeoutMs);
        if (!lock.locked()) {
            m_error = QStringLiteral("cannot lock %1.lock").arg(m_serverPath);
            return Claim::Failed;
        }
        running = connectToRunning();
        if (!running)
            return m_error.isEmpty() && listen() ? Claim::First : Claim::Failed;
    }
    if (askToRaise(*running))
        return Claim::AnotherRuns;
    m_error = QStringLiteral("a viewer already runs but did not answer within %1 s (is it "
                             "stopped?)")
                  .arg(kAnswerTimeoutMs / 1000);
    return Claim::Failed;
}

std::unique_ptr<QLocalSocket> SingleInstance::connectToRunning() {
    // Only a listening viewer accepts; a socket file left by a crashed one refuses at once.
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(m_serverPath);
    if (!socket->waitForConnected(kConnectTimeoutMs))
        return nullptr;
    if (!peerIsThisUser(socket->socketDescriptor())) {
        m_error = QStringLiteral("%1 is served by another user").arg(m_serverPath);
        return nullptr;
    }
    return socket;
}

bool SingleInstance::askToRaise(QLocalSocket& socket) {
    socket.write(kRaiseRequest.data(), kRaiseRequest.size());
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerTimeoutMs)) {
    }
    return socket.readLine(64) == kRaiseAnswer;
}

bool SingleInstance::listen() {
    // A stale socket file from a crashed viewer goes; any other file is not ours to delete.
    const QByteArray native = QFile::encodeName(m_serverPath);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            m_error =
                QStringLiteral("%1 exists and is not a socket; it is left alone").arg(m_serverPath);
            return false;
        }
        ::unlink(native.constData());
    }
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
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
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
