// Writes the button pictures as the toolbar paints them at a device pixel ratio of 1, so that
// whole-program tests can tell from a screenshot which picture a button shows.
//
//     tavelin_button_pictures FOLDER
//
// For every picture a button can show (the zoom pictures of every model, the pictures of every
// state of the strip's commands) it writes FOLDER/N.rgba and FOLDER/N-disabled.rgba: 60x60 pixels,
// 8-bit RGBA, not premultiplied.

#include "device/MagnifierModel.h"
#include "device/StripCommands.h"
#include "res/Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <set>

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
    std::set<int> ids;
    for (const device::MagnifierModel& model : device::kMagnifierModels)
        for (const device::ZoomStep& step : model.zoom)
            ids.insert(step.picture);
    for (const device::StripCommand& command : device::kStripCommands)
        for (const device::StatePicture& state : command.pictures)
            ids.insert(state.picture);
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
