#pragma once
// Writes a new file into a folder that others may write in too, named by the date and time:
// whole or not at all, never replacing or writing through anything already at a name.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct NewFileResult {
    bool saved = false;
    QString path;  // the file written
    QString error; // why nothing was written, in the user's words
};

// Nothing written, for the reason given; the log says what it was ("picture").
NewFileResult NotSaved(const char* what, const QString& error);

// Named "Tavelin yyyy-MM-dd HH-mm-ss" and the suffix (".png"); what is already at a name, a
// link planted there by someone else included, is left alone: a second file within the same
// second gets " (2)" and so on. The content is on the disk before the file has its name.
NewFileResult WriteNewFile(const QByteArray& content, const QString& folder, const QDateTime& when,
                           const QString& suffix, const char* what);
