#include "app/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstanceFolder, "tavelin.instance", QtInfoMsg)

namespace {

QString ownName() {
    return QStringLiteral("tavelin-%1").arg(::geteuid());
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isOwnSocket(const QByteArray& native) {
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// Makes the folder, and each missing one above it, with mode 0700 as a cache folder is made.
bool makePath(const QString& path) {
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent) && !makePath(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0 || errno == EEXIST;
}

QString tooLong(const QString& path) {
    return QStringLiteral("%1 is too long a path for a local socket in it").arg(path);
}

// True when path is now a private folder of this user's, made when nothing was there.
bool claimFolder(const QString& path, QString* why) {
    if (!InstanceFolder::holdsSocket(path)) {
        *why = tooLong(path);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    int made = ::mkdir(native.constData(), S_IRWXU);
    if (made != 0 && errno == EEXIST && isOwnSocket(native)) {
        // Earlier versions listened at this very path; their socket would lock every later
        // start out. Only a socket of this user's goes: a file or link is never touched.
        ::unlink(native.constData());
        made = ::mkdir(native.constData(), S_IRWXU);
    }
    if (made != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot make %1: %2").arg(path, errnoText());
        return false;
    }
    if (!InstanceFolder::isPrivate(path)) {
        *why =
            QStringLiteral("%1 is not a private folder of this user; it is left alone").arg(path);
        return false;
    }
    return true;
}

QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

} // namespace

bool InstanceFolder::isPrivate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    return !path.isEmpty() && ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           ::access(native.constData(), W_OK | X_OK) == 0;
}

bool InstanceFolder::holdsSocket(const QString& folder) {
    const QByteArray socket =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kSocketName));
    return socket.size() < qsizetype(sizeof(sockaddr_un::sun_path)); // and its final NUL
}

QString InstanceFolder::cacheHome() {
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QStringLiteral("/.cache"));
}

QString InstanceFolder::find(QString* why) {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtimeDir) && isPrivate(runtimeDir) && holdsSocket(runtimeDir)) {
        qCDebug(lcInstanceFolder) << "single-instance folder:" << runtimeDir;
        return runtimeDir;
    }
    QString tempWhy;
    const QString temp = QDir::tempPath() + QLatin1Char('/') + ownName();
    if (claimFolder(temp, &tempWhy)) {
        qCDebug(lcInstanceFolder) << "single-instance folder:" << temp
                                  << "($XDG_RUNTIME_DIR is not a private folder of this user, "
                                     "or too long a path)";
        return temp;
    }
    // Anyone may make that name in a shared temporary folder first; the user's own cache
    // folder is out of their reach. Each start of this user sees the same place taken, so
    // all of them meet here.
    QString cacheWhy;
    const QString cache = cacheHome();
    const QString own = cache.isEmpty() ? QString() : cache + QLatin1Char('/') + ownName();
    if (cache.isEmpty())
        cacheWhy = QStringLiteral("there is no home folder");
    else if (!makePath(cache))
        cacheWhy = QStringLiteral("cannot make %1: %2").arg(cache, errnoText());
    else if (claimFolder(own, &cacheWhy)) {
        qCInfo(lcInstanceFolder).noquote()
            << QStringLiteral("single-instance folder: %1, because %2").arg(own, tempWhy);
        return own;
    }
    if (why)
        *why = QStringLiteral("%1; %2").arg(tempWhy, cacheWhy);
    return {};
}
