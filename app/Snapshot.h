#pragma once
// Saves a picture of the screen as a PNG file named by the date and time, in the user's
// Pictures folder: whole or not at all.

#include "app/NewFile.h"

#include <QDateTime>
#include <QImage>
#include <QString>

using SnapshotResult = NewFileResult;

// The user's Pictures folder (XDG); a folder named there that is not absolute counts as
// none, as the XDG rules say.
QString SnapshotFolder();
// How a message names the folder: a folder in the home folder by its own name, as a file
// manager shows it, any other by its path.
QString SnapshotFolderName(const QString& folder);
// Never replaces or writes through anything already at a name (see WriteNewFile).
SnapshotResult SaveSnapshot(const QImage& picture, const QString& folder, const QDateTime& when);
