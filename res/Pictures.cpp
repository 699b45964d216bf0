#include "res/Pictures.h"

#include "res/PictureIconEngine.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>
#include <cmath>

namespace res {
namespace {

struct PictureEntry {
    int id;
    const char* path;
    QSize size;
};

// The buttons are 60x59 drawn in a 60x60 slot whose bottom row stays transparent, as the
// toolbar's image list expects.
constexpr QSize kButtonSlot(60, 60);

// Sized by its rows: a new picture is one more row (and its file in the resources).
const auto& pictureTable() {
    static const auto table = std::to_array<PictureEntry>({
        {IDI_APP, ":/pictures/app.svg", QSize(128, 128)},
        {IDB_LOST_CONNECTION, ":/pictures/lost_connection.svg", QSize(1280, 720)},
        {IDB_ZOOM_4X, ":/pictures/zoom_4x.svg", kButtonSlot},
        {IDB_ZOOM_5X, ":/pictures/zoom_5x.svg", kButtonSlot},
        {IDB_ZOOM_6X, ":/pictures/zoom_6x.svg", kButtonSlot},
        {IDB_ZOOM_8X, ":/pictures/zoom_8x.svg", kButtonSlot},
        {IDB_ZOOM_10X, ":/pictures/zoom_10x.svg", kButtonSlot},
        {IDB_ZOOM_12X, ":/pictures/zoom_12x.svg", kButtonSlot},
        {IDB_ZOOM_15X, ":/pictures/zoom_15x.svg", kButtonSlot},
        {IDB_COLOR_RED, ":/pictures/color_red.svg", kButtonSlot},
        {IDB_COLOR_WHITE, ":/pictures/color_white.svg", kButtonSlot},
        {IDB_HAND_L, ":/pictures/hand_l.svg", kButtonSlot},
        {IDB_HAND_R, ":/pictures/hand_r.svg", kButtonSlot},
        {IDB_HELP, ":/pictures/help.svg", kButtonSlot},
        {IDB_READ_ALOUD, ":/pictures/read_aloud.svg", kButtonSlot},
    });
    return table;
}

const PictureEntry* findPicture(int id) {
    for (const PictureEntry& entry : pictureTable()) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool isUsableRatio(qreal ratio) {
    return std::isfinite(ratio) && ratio > 0.0 && ratio <= kMaxDevicePixelRatio;
}

// The SVG of a picture; the words of the lost-connection picture in the user's language.
QByteArray svgSource(const PictureEntry& entry) {
    QFile file(QString::fromLatin1(entry.path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray svg = file.readAll();
    if (entry.id != IDB_LOST_CONNECTION) {
        return svg;
    }
    static const char* const kLines[] = {
        QT_TRANSLATE_NOOP("LostConnectionPicture", "The device connection is lost"),
        QT_TRANSLATE_NOOP("LostConnectionPicture", "Please check and connect"),
        QT_TRANSLATE_NOOP("LostConnectionPicture", "the device again"),
    };
    for (const char* line : kLines) {
        const QString words = QCoreApplication::translate("LostConnectionPicture", line);
        svg.replace(">" + QByteArray(line) + "<", ">" + words.toHtmlEscaped().toUtf8() + "<");
    }
    return svg;
}

QImage renderSvg(const QByteArray& svg, QSize pixelSize) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || pixelSize.isEmpty()) {
        return {};
    }
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return image;
}

} // namespace

QSize pictureSize(int id) {
    const PictureEntry* entry = findPicture(id);
    return entry ? entry->size : QSize();
}

QImage renderPicture(int id, qreal devicePixelRatio) {
    const PictureEntry* entry = findPicture(id);
    if (!entry || !isUsableRatio(devicePixelRatio)) {
        return {};
    }
    const QSize pixelSize(qRound(entry->size.width() * devicePixelRatio),
                          qRound(entry->size.height() * devicePixelRatio));
    QImage image = renderSvg(svgSource(*entry), pixelSize);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap picture(int id, qreal devicePixelRatio) {
    const QString key =
        QStringLiteral("tavelin-res-%1@%2").arg(id).arg(devicePixelRatio, 0, 'g', 6);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const QImage image = renderPicture(id, devicePixelRatio);
    if (image.isNull()) {
        return {};
    }
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon applicationIcon() {
    const QByteArray svg = svgSource(*findPicture(IDI_APP));
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128, 256}) {
        const QImage image = renderSvg(svg, QSize(side, side));
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

QIcon pictureIcon(int id) {
    if (!findPicture(id)) {
        return {};
    }
    return QIcon(new PictureIconEngine(id));
}

} // namespace res
