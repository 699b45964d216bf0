#include "app/NewFile.h"

#include "platform/base/FileDescriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The messages stay the snapshot's, where users first met them.
Q_LOGGING_CATEGORY(lcNewFile, "tavelin.snapshot", QtInfoMsg)

namespace {

constexpr int kMaxSameSecond = 99;
constexpr int kTemporaryTries = 10;

QString Reason(int error, const QString& folder) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("Snapshot", "the disk is full");
    case EACCES:
    case EPERM:
    case EROFS:
        return QCoreApplication::translate("Snapshot", "the folder %1 may not be written to")
            .arg(folder);
    default:
        return qt_error_string(error);
    }
}

// A new file of a random name in the folder, made there by this call and never through a
// link: its descriptor, or -1 with errno.
int OpenTemporary(int dir, QByteArray* name) {
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const QByteArray candidate =
            ".Tavelin-" + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        const int fd = ::openat(dir, candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1; // errno is EEXIST
}

// 0, or the errno of the write or flush that failed.
int WriteWhole(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    // Without the flush a full disk may only show at write-back, after "saved" was said.
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Gives the written file the name without replacing, or writing through, anything there:
// 0, or the errno (EEXIST when the name is taken).
int GiveName(int dir, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the atomic rename: a hard link is as safe, and fails on a link.
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(dir, from.constData(), 0);
    return 0;
}

// A temporary file that removes itself unless it was given its name.
struct Temporary {
    int dir = -1;
    QByteArray name;
    bool named = false;
    ~Temporary() {
        if (!name.isEmpty() && !named)
            ::unlinkat(dir, name.constData(), 0);
    }
};

} // namespace

NewFileResult NotSaved(const char* what, const QString& error) {
    NewFileResult result;
    result.error = error;
    qCWarning(lcNewFile, "The %s was not saved: %s", what, qUtf8Printable(error));
    return result;
}

NewFileResult WriteNewFile(const QByteArray& content, const QString& folder, const QDateTime& when,
                           const QString& suffix, const char* what) {
    if (!QDir::isAbsolutePath(folder) || !QDir().mkpath(folder))
        return NotSaved(
            what,
            QCoreApplication::translate("Snapshot", "the folder %1 cannot be made").arg(folder));
    const platform::base::FileDescriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return NotSaved(what, Reason(errno, folder));

    // Made in the folder itself, so that naming it is a rename within one file system.
    Temporary temporary;
    temporary.dir = dir.get();
    const platform::base::FileDescriptor file(OpenTemporary(dir.get(), &temporary.name));
    if (!file.valid())
        return NotSaved(what, Reason(errno, folder));
    if (const int error = WriteWhole(file.get(), content))
        return NotSaved(what, Reason(error, folder));

    // No colons: the name stays valid on every file system a user may copy it to.
    const QString stem = QStringLiteral("Tavelin %1").arg(when.toString("yyyy-MM-dd HH-mm-ss"));
    for (int n = 1; n <= kMaxSameSecond; ++n) {
        const QString name = (n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n)) + suffix;
        const int error = GiveName(dir.get(), temporary.name, QFile::encodeName(name));
        if (error == EEXIST)
            continue;
        if (error != 0)
            return NotSaved(what, Reason(error, folder));
        temporary.named = true;
        NewFileResult result;
        result.saved = true;
        result.path = QDir(folder).filePath(name);
        qCInfo(lcNewFile, "Saved %s", qUtf8Printable(result.path));
        return result;
    }
    return NotSaved(what,
                    QCoreApplication::translate("Snapshot", "too many files in the same second"));
}
