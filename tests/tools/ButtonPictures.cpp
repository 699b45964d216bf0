// Writes the button pictures as the toolbar paints them at a device pixel ratio of 1, so that
// whole-program tests can tell from a screenshot which picture a button shows.
//
//     tavelin_button_pictures FOLDER
//
// For every picture id N it writes FOLDER/N.rgba and FOLDER/N-disabled.rgba: 60x60 pixels,
// 8-bit RGBA, not premultiplied.

#include "res/Pictures.h"
#include "res/resource.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

bool write(const QString& path, const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGBA8888);
    QFile file(path);
    if (image.size() != QSize(60, 60) || !file.open(QIODevice::WriteOnly))
        return false;
    for (int y = 0; y < image.height(); ++y)
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavelin_button_pictures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int ids[] = {res::IDB_ZOOM_4X,  res::IDB_ZOOM_5X,  res::IDB_ZOOM_6X,  res::IDB_ZOOM_8X,
                       res::IDB_ZOOM_10X, res::IDB_ZOOM_12X, res::IDB_ZOOM_15X, res::IDB_COLOR_RED,
                       res::IDB_HAND_L,   res::IDB_HAND_R,   res::IDB_HELP};
    for (const int id : ids) {
        const QIcon icon = res::pictureIcon(id);
        if (!write(folder.filePath(QStringLiteral("%1.rgba").arg(id)),
                   icon.pixmap(QSize(60, 60), 1.0)) ||
            !write(folder.filePath(QStringLiteral("%1-disabled.rgba").arg(id)),
                   icon.pixmap(QSize(60, 60), 1.0, QIcon::Disabled))) {
            std::fprintf(stderr, "tavelin_button_pictures: cannot write picture %d\n", id);
            return 1;
        }
    }
    return 0;
}
