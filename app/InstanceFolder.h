#pragma once
// Where the single-instance files live: a folder of this user's that nobody else can write
// to, so that no other local user can keep the viewer from starting or answer in its place.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcInstanceFolder)

class InstanceFolder {
public:
    // The single-instance socket's name in the folder.
    static constexpr char kSocketName[] = "tavelin-instance";

    // $XDG_RUNTIME_DIR when it is such a folder and writable; otherwise <temp>/tavelin-<uid>,
    // made with mode 0700 when missing (in place of a socket of this user's left there by an
    // earlier version); when anything else holds that place, tavelin-<uid> in the user's
    // cache folder, made and checked the same way. Every start of the same user with the same
    // environment comes to the same folder. A folder whose path leaves no room for the
    // socket's address is passed over like a taken one. Empty, with why set, when none can be
    // had.
    static QString find(QString* why = nullptr);
    // $XDG_CACHE_HOME when absolute, else .cache in the home folder.
    static QString cacheHome();
    // Whether the socket's path in this folder fits a local socket's address.
    static bool holdsSocket(const QString& folder);
    // A folder (not a link to one) owned by this user that only this user may write to.
    static bool isPrivate(const QString& path);
};
