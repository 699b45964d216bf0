#pragma once
// Saves a picture of the screen as a PNG file named by the date and time, in the user's
// Pictures folder.

#include <QDateTime>
#include <QImage>
#include <QString>

struct SnapshotResult {
    bool saved = false;
    QString path;  // the file written
    QString error; // why nothing was written
};

// The user's Pictures folder (XDG), created when missing.
QString SnapshotFolder();
// Never overwrites: a second picture within the same second gets " (2)" and so on.
SnapshotResult SaveSnapshot(const QImage& picture, const QString& folder, const QDateTime& when);
