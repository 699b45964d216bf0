#include "app/StartLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 5;

} // namespace

StartLock::StartLock(const QString& path, int timeoutMs) {
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600);
    if (m_fd < 0)
        return;
    const QDeadlineTimer deadline(timeoutMs);
    while (!(m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
            return;
        QThread::msleep(kRetryMs);
    }
}

StartLock::~StartLock() {
    unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

void StartLock::unlock() {
    if (m_locked)
        ::flock(m_fd, LOCK_UN);
    m_locked = false;
}
