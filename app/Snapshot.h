#pragma once
// Saves a picture of the screen as a PNG file named by the date and time, in the user's
// Pictures folder: whole or not at all.

#include <QDateTime>
#include <QImage>
#include <QString>

struct SnapshotResult {
    bool saved = false;
    QString path;  // the file written
    QString error; // why nothing was written
};

// The user's Pictures folder (XDG); a folder named there that is not absolute counts as
// none, as the XDG rules say.
QString SnapshotFolder();
// How a message names the folder: a folder in the home folder by its own name, as a file
// manager shows it, any other by its path.
QString SnapshotFolderName(const QString& folder);
// Never replaces or writes through anything already at a name, a link planted there by
// someone else included: a second picture within the same second gets " (2)" and so on.
SnapshotResult SaveSnapshot(const QImage& picture, const QString& folder, const QDateTime& when);
