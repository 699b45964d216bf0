#include "device/UserManual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace device {

QString ManualPath() {
    // The executable's own path comes from the kernel, whatever its length.
    return ManualPathBeside(QCoreApplication::applicationFilePath());
}

QString ManualPathBeside(const QString& executablePath) {
    // A symbolic link (an installed bin/ link) leads to the real directory.
    const QFileInfo executable(executablePath);
    const QString real = executable.canonicalFilePath();
    const QString directory = QFileInfo(real.isEmpty() ? executable.filePath() : real).path();
    return QDir(directory).filePath(QString::fromUtf8(kManualFileName));
}

void OpenManual(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace device
