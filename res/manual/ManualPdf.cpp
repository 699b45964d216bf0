// Turns the user manual's HTML source into the PDF that Help, Manual opens: large print, with
// the buttons' own pictures.
//
//     tavelin_manual_pdf SOURCE.html OUTPUT.pdf

#include "res/Pictures.h"
#include "res/resource.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

// print() lays the text out for a 96 dpi screen and maps it onto 72-point pages: 24 here
// prints as 18 points, which is large print.
constexpr int kBodyPoints = 24;
constexpr qreal kPictureRatio = 4.0; // crisp when printed
const char* const kStyle = "body { font-size: 24pt; } h1 { font-size: 44pt; } "
                           "h2 { font-size: 34pt; margin-top: 30pt; } "
                           "p, li, td { line-height: 130%; }";

void addPictures(QTextDocument& document) {
    for (const int id : {res::IDB_ZOOM_10X, res::IDB_COLOR_RED, res::IDB_HAND_L, res::IDB_HELP,
                         res::IDB_READ_ALOUD})
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("picture:%1").arg(id)),
                             res::renderPicture(id, kPictureRatio));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavelin_manual_pdf SOURCE.html OUTPUT.pdf\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tavelin_manual_pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(kBodyPoints);
    // No ligature glyphs ("fi" as one): a screen reader and a copy of the text get letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    addPictures(document);
    document.setHtml(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Tavelin user manual"));
    writer.setCreator(QStringLiteral("Tavelin"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // print() keeps its own 2 cm margin on every side.
    document.print(&writer);
    return 0;
}
