#include "app/SingleInstance.h"

#include "app/InstanceFolder.h"
#include "app/StartLock.h"

#include <QFile>
#include <QLocalSocket>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseWithToken = "raise ";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
// A request line with its token; a longer one is garbage.
constexpr qint64 kMaxRequest = 512;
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

// Tokens are opaque to the client; printable ASCII without spaces keeps the line one line.
bool isToken(QByteArrayView token) {
    return !token.isEmpty() && token.size() <= kMaxRequest - kRaiseWithToken.size() - 1 &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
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
    return folder.isEmpty()
               ? QString()
               : folder + QLatin1Char('/') + QLatin1String(InstanceFolder::kSocketName);
}

SingleInstance::Claim SingleInstance::claim(const QString& activationToken) {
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
    const QByteArray token = activationToken.toUtf8();
    if (isToken(token)) {
        if (askToRaise(*running, kRaiseWithToken.toByteArray() + token + '\n'))
            return Claim::AnotherRuns;
        // A viewer of an older release knows only the plain request.
        running = connectToRunning();
        if (!running) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("the running viewer went away while it was asked");
            return Claim::Failed;
        }
    }
    if (askToRaise(*running, kRaiseRequest.toByteArray()))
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

bool SingleInstance::askToRaise(QLocalSocket& socket, const QByteArray& request) {
    socket.write(request);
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
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequest) {
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest + 1);
            QString token;
            bool understood = line == kRaiseRequest;
            if (!understood && line.startsWith(kRaiseWithToken) && line.endsWith('\n')) {
                const QByteArrayView given =
                    QByteArrayView(line).sliced(kRaiseWithToken.size()).chopped(1);
                understood = isToken(given);
                token = QString::fromLatin1(given);
            }
            if (understood) {
                socket->write(kRaiseAnswer.data(), kRaiseAnswer.size());
                emit raiseRequested(token);
            }
            socket->disconnectFromServer();
        });
    }
}
