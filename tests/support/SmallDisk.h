#pragma once
// A tiny file system on a folder while it lives, for the faults of a full disk; as root only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
    // In a mount namespace of the calling thread, so that a crashed test leaves no mount on
    // the machine. With free >= 0 it is filled at once until only that many bytes are left.
    explicit SmallDisk(const QString& folder, qint64 free = -1)
        : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        if (::geteuid() != 0) {
            m_why = "not root: no file system can be mounted";
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") != 0) {
            m_why = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
        if (free >= 0 && !fill(QDir(folder).filePath(QStringLiteral("filler")), free))
            m_why = "the disk cannot be filled";
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted && m_why.empty(); }
    const std::string& why() const { return m_why; }

    // Writes a file at path until only free bytes are left; false when that is not so.
    bool fill(const QString& path, qint64 free) const { return write(path, free) == free; }
    qint64 freeBytes() const {
        struct statvfs disk {};
        if (::statvfs(m_folder.constData(), &disk) != 0)
            return -1;
        return qint64(disk.f_bavail) * qint64(disk.f_frsize);
    }

private:
    qint64 write(const QString& path, qint64 free) const {
        QFile filler(path);
        if (!filler.open(QIODevice::WriteOnly))
            return -1;
        filler.write(QByteArray(freeBytes() - free, 'x'));
        filler.close();
        return freeBytes();
    }

    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_why;
};
