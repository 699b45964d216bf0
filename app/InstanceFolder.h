#pragma once
// Where the single-instance files live: a folder of this user's that nobody else can write
// to, so that no other local user can keep the viewer from starting or answer in its place.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcInstanceFolder)

class InstanceFolder {
public:
    // $XDG_RUNTIME_DIR when it is such a folder and writable; otherwise <temp>/tavelin-<uid>,
    // made with mode 0700 when missing (in place of a socket of this user's left there by an
    // earlier version); when anything else holds that place, tavelin-<uid> in the user's
    // cache folder, made and checked the same way. Every start of the same user with the same
    // environment comes to the same folder. Empty, with why set, when none can be had.
    static QString find(QString* why = nullptr);
    // $XDG_CACHE_HOME when absolute, else .cache in the home folder.
    static QString cacheHome();
    // A folder (not a link to one) owned by this user that only this user may write to.
    static bool isPrivate(const QString& path);
};
