#include "app/Snapshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>

QString SnapshotFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (QDir::isAbsolutePath(folder))
        return folder;
    return QDir(QDir::homePath()).filePath(QStringLiteral("Pictures"));
}

QString SnapshotFolderName(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (clean != home && QDir::cleanPath(QDir(clean).filePath(QStringLiteral(".."))) == home)
        return QDir(clean).dirName();
    return QDir::toNativeSeparators(clean);
}

SnapshotResult SaveSnapshot(const QImage& picture, const QString& folder, const QDateTime& when) {
    if (picture.isNull())
        return NotSaved("picture",
                        QCoreApplication::translate("Snapshot", "there is no picture to save"));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture))
            return NotSaved("picture", writer.errorString());
    }
    return WriteNewFile(png, folder, when, QStringLiteral(".png"), "picture");
}
