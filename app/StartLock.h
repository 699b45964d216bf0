#pragma once
// The lock that makes a start's test-and-listen one step: an flock on a file beside the
// socket, so that starts queue in the kernel instead of backing off, and a crashed start's
// lock ends with its process.

#include <QString>

class StartLock {
public:
    // Waits at most timeoutMs for the lock; locked() says whether it was had.
    StartLock(const QString& path, int timeoutMs);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    bool locked() const { return m_locked; }
    void unlock();

private:
    int m_fd = -1;
    bool m_locked = false;
};
