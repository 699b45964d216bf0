#include "platform/devices/SimControlServer.h"

#include "platform/devices/ControlConnection.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::devices {

namespace {

constexpr int kBacklog = 16;
constexpr int kProbeMs = 500;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool addressFor(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return true;
}

// A stale socket refuses at once; only a live server accepts.
bool serverAnswers(const sockaddr_un& address) {
    base::FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe.valid())
        return false;
    if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    pollfd wait{probe.get(), POLLOUT, 0};
    return ::poll(&wait, 1, kProbeMs) == 1 && !(wait.revents & (POLLERR | POLLHUP));
}

bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

SimControlServer::SimControlServer(SimulatedDeviceBus& bus, QObject* parent)
    : QObject(parent), m_protocol(bus) {}

SimControlServer::~SimControlServer() {
    close();
}

bool SimControlServer::clearPath(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        m_error =
            QStringLiteral("cannot inspect %1: %2").arg(QFile::decodeName(path), systemError());
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        m_error = QStringLiteral("%1 exists and is not a socket").arg(QFile::decodeName(path));
        return false;
    }
    sockaddr_un address;
    addressFor(path, address);
    if (serverAnswers(address)) {
        m_error = QStringLiteral("%1 is in use by a running server").arg(QFile::decodeName(path));
        return false;
    }
    if (::unlink(path.constData()) != 0) {
        m_error = QStringLiteral("cannot remove stale socket %1: %2")
                      .arg(QFile::decodeName(path), systemError());
        return false;
    }
    return true;
}

bool SimControlServer::listen(const QString& path) {
    m_error.clear();
    close();
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address;
    if (!addressFor(native, address)) {
        m_error = QStringLiteral("%1 is no usable socket path").arg(path);
        return false;
    }
    if (!clearPath(native))
        return false;
    auto listener = std::make_unique<base::FileDescriptor>(
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The mode is given before the file exists, so no other user can ever reach it.
    if (!listener->valid() || ::fchmod(listener->get(), S_IRUSR | S_IWUSR) != 0 ||
        ::bind(listener->get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, systemError());
        return false;
    }
    struct stat info {};
    ::lstat(native.constData(), &info);
    m_inode = info.st_ino;
    m_path = native;
    if ((info.st_mode & 0777) != (S_IRUSR | S_IWUSR) || ::listen(listener->get(), kBacklog) != 0) {
        m_error = QStringLiteral("cannot restrict %1: %2").arg(path, systemError());
        m_listener = std::move(listener);
        close();
        return false;
    }
    m_listener = std::move(listener);
    m_notifier = new QSocketNotifier(m_listener->get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimControlServer::onNewConnection);
    return true;
}

void SimControlServer::close() {
    delete m_notifier;
    m_notifier = nullptr;
    if (!m_listener)
        return;
    struct stat info {};
    if (::lstat(m_path.constData(), &info) == 0 && info.st_ino == m_inode && S_ISSOCK(info.st_mode))
        ::unlink(m_path.constData());
    m_listener.reset();
}

void SimControlServer::onNewConnection() {
    for (;;) {
        const int fd = ::accept4(m_listener->get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        if (m_clients >= kMaxClients) {
            static constexpr char kBusy[] = "error too many clients\n";
            [[maybe_unused]] const ssize_t sent = ::send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        ++m_clients;
        auto* connection = new ControlConnection(
            fd, [this](std::string_view line) { return m_protocol.answer(line); }, this);
        connect(connection, &ControlConnection::finished, this, [this, connection] {
            --m_clients;
            connection->deleteLater();
        });
    }
}

} // namespace platform::devices
