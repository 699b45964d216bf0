// Draws the test pages from their texts: PNG pictures and, beside each, the lines as laid out
// ("COLUMN SLOT TEXT"), from which the tests know what a frame shows.
//
//     tavelin-page-maker OUTPUT_FOLDER TEXT_FILE...
//
// A text holds paragraphs separated by an empty line; a line of its own stays one; "# " makes a
// heading. A file named columns.txt is set in two columns, one named inverted.txt white on
// black; one named recipe.txt in two blocks side by side, a narrow one and a wide one, split
// where a line holds "||".

#include "PageLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

struct Line {
    QString text;
    bool heading = false;
};

QList<Line> wrap(const QString& source, const QFont& body, const QFont& heading, int width) {
    QList<Line> lines;
    const QStringList paragraphs = source.split(QStringLiteral("\n\n"));
    for (const QString& raw : paragraphs) {
        for (const QString& given : raw.split(u'\n', Qt::SkipEmptyParts)) {
            const bool isHeading = given.startsWith(QStringLiteral("# "));
            const QString text = isHeading ? given.mid(2) : given;
            const QFontMetrics metrics(isHeading ? heading : body);
            QString line;
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
                const QString longer = line.isEmpty() ? word : line + u' ' + word;
                if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                    lines.append({line, isHeading});
                    line = word;
                } else {
                    line = longer;
                }
            }
            if (!line.isEmpty())
                lines.append({line, isHeading});
        }
        lines.append(Line{});
    }
    while (!lines.isEmpty() && lines.last().text.isEmpty())
        lines.removeLast();
    return lines;
}

bool make(const QString& textPath, const QString& folder) {
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(textPath));
        return false;
    }
    const QString source = QString::fromUtf8(file.readAll()).trimmed();
    const QString name = QFileInfo(textPath).completeBaseName();
    const bool columns = name == QStringLiteral("columns");
    const bool sideBySide = name == QStringLiteral("recipe");
    const bool inverted = name == QStringLiteral("inverted");
    const bool serif = columns || name == QStringLiteral("letter");

    QFont body(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    body.setPixelSize(pages::kPixelSize);
    QFont heading = body;
    heading.setBold(true);
    const int columnWidth = columns ? (pages::kRight - pages::kLeft - pages::kGutter) / 2
                                    : pages::kRight - pages::kLeft;
    const QList<Line> lines = wrap(source, body, heading, columnWidth);

    // Each column's lines and where it starts.
    QList<QList<Line>> placed;
    QList<int> lefts{pages::kLeft, pages::kLeft + columnWidth + pages::kGutter};
    if (sideBySide) {
        const int narrow = (pages::kRight - pages::kLeft) * 3 / 10;
        const int wide = pages::kRight - pages::kLeft - narrow - pages::kGutter;
        const QString left = source.section(QStringLiteral("\n||\n"), 0, 0);
        const QString right = source.section(QStringLiteral("\n||\n"), 1);
        placed = {wrap(left, body, heading, narrow), wrap(right, body, heading, wide)};
        lefts = {pages::kLeft, pages::kLeft + narrow + pages::kGutter};
    } else if (columns) {
        qsizetype split = (lines.size() + 1) / 2;
        placed = {lines.mid(0, split), lines.mid(split)};
        while (!placed[1].isEmpty() && placed[1].first().text.isEmpty())
            placed[1].removeFirst();
    } else {
        placed = {lines};
    }
    const int firstSlot = -static_cast<int>(std::max(placed[0].size(), placed.last().size())) / 2;

    QImage page(pages::kWidth, pages::kHeight, QImage::Format_RGB32);
    page.fill(inverted ? Qt::black : Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(inverted ? Qt::white : Qt::black);
    QString layout;
    QTextStream out(&layout);
    for (qsizetype column = 0; column < placed.size(); ++column) {
        const int left = lefts[column];
        for (qsizetype i = 0; i < placed[column].size(); ++i) {
            const Line& line = placed[column][i];
            if (line.text.isEmpty())
                continue;
            const int slot = firstSlot + static_cast<int>(i);
            painter.setFont(line.heading ? heading : body);
            const QFontMetrics metrics(painter.font());
            const int baseline = pages::slotTop(slot) +
                                 (pages::kPitch - metrics.ascent() - metrics.descent()) / 2 +
                                 metrics.ascent();
            painter.drawText(left, baseline, line.text);
            out << column << ' ' << slot << ' ' << line.text << '\n';
        }
    }
    painter.end();
    out.flush();

    const QString base = folder + u'/' + name;
    QFile lineFile(base + QStringLiteral(".lines"));
    if (!page.save(base + QStringLiteral(".png")) || !lineFile.open(QIODevice::WriteOnly) ||
        lineFile.write(layout.toUtf8()) != layout.toUtf8().size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tavelin-page-maker OUTPUT_FOLDER TEXT_FILE...\n");
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i)
        if (!make(args[i], args[1]))
            return 1;
    return 0;
}
