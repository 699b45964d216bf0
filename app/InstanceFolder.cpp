#include "app/InstanceFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isOwnSocket(const QByteArray& native) {
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace

bool InstanceFolder::isPrivate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    return !path.isEmpty() && ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           ::access(native.constData(), W_OK | X_OK) == 0;
}

QString InstanceFolder::find(QString* why) {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtimeDir) && isPrivate(runtimeDir))
        return runtimeDir;
    const QString own = QDir::tempPath() + QStringLiteral("/tavelin-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(own);
    int made = ::mkdir(native.constData(), S_IRWXU);
    if (made != 0 && errno == EEXIST && isOwnSocket(native)) {
        // Earlier versions listened at this very path; their socket would lock every later
        // start out. Only a socket of this user's goes: a file or link is never touched.
        ::unlink(native.constData());
        made = ::mkdir(native.constData(), S_IRWXU);
    }
    if (made != 0 && errno != EEXIST) {
        if (why)
            *why = QStringLiteral("cannot make %1: %2")
                       .arg(own, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if (!isPrivate(own)) {
        if (why)
            *why = QStringLiteral("%1 is not a private folder of this user; refusing to use it")
                       .arg(own);
        return {};
    }
    return own;
}
