#include "capture/ProfileFile.h"

#include "platform/base/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile_file {

namespace {

Q_LOGGING_CATEGORY(lcProfileFile, "tavelin.profile", QtInfoMsg)

// Ours alone: a save's own temporary files, and those of the saves of earlier versions.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr int kOldTemporaryChars = 6;

QString reason(const char* what) {
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(what), qt_error_string(errno));
}

bool writeAll(int fd, const QByteArray& bytes, QString* why) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC; // a write that makes no progress never will
            *why = reason("writing");
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool isOldTemporary(const QString& name, const QString& base) {
    if (name.size() != base.size() + 1 + kOldTemporaryChars || !name.startsWith(base + u'.'))
        return false;
    const QStringView tail = QStringView(name).right(kOldTemporaryChars);
    if (tail == u"broken")
        return false;
    for (const QChar c : tail) {
        if (!(c.isDigit() || (c.toLatin1() >= 'a' && c.toLatin1() <= 'z') ||
              (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z')))
            return false;
    }
    return true;
}

} // namespace

QString target(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why) {
    bytes->clear();
    // Without blocking: a pipe put at the profile's place must not stop the window.
    platform::base::FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return true;
        *why = reason("reading");
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        *why = reason("reading");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("it is not a regular file");
        return false;
    }
    if (st.st_size > maxBytes) {
        *why = QStringLiteral("it is too large to be a profile");
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = reason("reading");
            return false;
        }
        if (got == 0)
            return true;
        bytes->append(buffer, got);
        if (bytes->size() > maxBytes) {
            *why = QStringLiteral("it is too large to be a profile");
            return false;
        }
    }
}

QString writeTemporary(const QString& path, const QByteArray& bytes, QString* why) {
    QByteArray name = QFile::encodeName(path) + kTemporaryInfix + "XXXXXX";
    platform::base::FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC)); // made 0600
    if (!fd.valid()) {
        *why = reason("making a temporary file");
        return QString();
    }
    const auto failed = [&](const char* what) {
        if (what)
            *why = reason(what);
        ::unlink(name.constData());
        return QString();
    };
    if (!writeAll(fd.get(), bytes, why))
        return failed(nullptr);
    // The profile keeps the permissions it was given; a new one is the user's alone.
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0 &&
        ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return failed("keeping the permissions");
    if (::fsync(fd.get()) != 0)
        return failed("flushing to the disk");
    if (fd.close() != 0)
        return failed("closing");
    return QFile::decodeName(name);
}

bool replace(const QString& temporary, const QString& path, QString* why) {
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) !=
        0) {
        *why = reason("renaming");
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    platform::base::FileDescriptor dir(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is in place; a folder that cannot be flushed only makes it less durable.
    if (!dir.valid() || ::fsync(dir.get()) != 0)
        qCInfo(lcProfileFile).noquote()
            << "the profile's folder could not be flushed:" << qt_error_string(errno);
    return true;
}

QStringList staleFiles(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.fileName();
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList stale;
    for (const QString& name : names) {
        if (!name.startsWith(base + QLatin1String(kTemporaryInfix)) && !isOldTemporary(name, base))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        stale << folder.filePath(name);
    }
    return stale;
}

void removeStale(const QString& path) {
    for (const QString& file : staleFiles(path))
        if (::unlink(QFile::encodeName(file).constData()) == 0)
            qCInfo(lcProfileFile).noquote()
                << "removed" << QFileInfo(file).fileName() << "left by an earlier save";
}

} // namespace profile_file
