#include "app/Snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int kMaxSameSecond = 99;

} // namespace

QString SnapshotFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

SnapshotResult SaveSnapshot(const QImage& picture, const QString& folder, const QDateTime& when) {
    SnapshotResult result;
    if (picture.isNull()) {
        result.error = QCoreApplication::translate("Snapshot", "there is no picture to save");
        return result;
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result.error =
            QCoreApplication::translate("Snapshot", "the folder %1 cannot be made").arg(folder);
        return result;
    }
    // No colons: the name stays valid on every file system a user may copy it to.
    const QString stem = QStringLiteral("Tavelin %1").arg(when.toString("yyyy-MM-dd HH-mm-ss"));
    QString path;
    for (int n = 1; n <= kMaxSameSecond && path.isEmpty(); ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n);
        const QString candidate = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!QFileInfo::exists(candidate))
            path = candidate;
    }
    if (path.isEmpty()) {
        result.error =
            QCoreApplication::translate("Snapshot", "too many pictures in the same second");
        return result;
    }
    // Written aside and renamed: a failure leaves no half a file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        result.error = writer.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.saved = true;
    result.path = path;
    return result;
}
