// Renders the application icon's SVG as the PNG sizes of the desktop's icon theme.
//
//     tavelin_icon_pngs SOURCE.svg OUTPUT-FOLDER NAME SIDE...
//
// writes OUTPUT-FOLDER/SIDExSIDE/apps/NAME.png for each SIDE.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tavelin_icon_pngs SOURCE.svg OUTPUT-FOLDER NAME SIDE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tavelin_icon_pngs: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int side = QString::fromLatin1(argv[i]).toInt();
        if (side <= 0 || side > 1024) {
            std::fprintf(stderr, "tavelin_icon_pngs: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, side, side));
        }
        if (!output.mkpath(folder) || !image.save(output.filePath(folder + QLatin1Char('/') + name +
                                                                  QStringLiteral(".png")))) {
            std::fprintf(stderr, "tavelin_icon_pngs: cannot write the %dx%d icon\n", side, side);
            return 1;
        }
    }
    return 0;
}
