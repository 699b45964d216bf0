#pragma once
// The profile's file on disk: read whole, replaced all or nothing through a temporary file
// beside it, and the temporary files of a run that was killed removed again.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace profile_file {

// Where the bytes really go: the target of a symbolic link, else the path itself.
QString target(const QString& path);

// The file's bytes, at most maxBytes; false with why when it cannot be read or is no
// regular file.
bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why);

// A new private temporary file beside path holding bytes, written and flushed to the disk;
// its name, or empty with why.
QString writeTemporary(const QString& path, const QByteArray& bytes, QString* why);

// Renames temporary over path and flushes the folder, so the new file outlives a crash.
bool replace(const QString& temporary, const QString& path, QString* why);

// This user's regular files beside path that only a save makes, as a killed run leaves them.
QStringList staleFiles(const QString& path);
// Removes them. Only while the profile's lock is held.
void removeStale(const QString& path);

} // namespace profile_file
