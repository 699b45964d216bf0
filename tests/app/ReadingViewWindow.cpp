// The reading view alone in a window of its own, showing the text of a UTF-8 file, for the
// whole-program tests that look at it from outside (a screen reader's bus, the screen).
// Usage: tavelin_reading_view_window FILE [SENTENCE]

#include "app/AccessibleWidgets.h"
#include "app/ReadingView.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallAccessibleWidgets();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [SENTENCE]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s cannot be read\n", argv[1]);
        return 2;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Each line one sentence, enough to mark one.
    QList<std::pair<int, int>> sentences;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        sentences.append({int(start), int(end - start)});
        start = end + 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reading view"));
    window.resize(1280, 720);
    ReadingView view(&window);
    view.PlaceIn(QRect(0, 0, 1280, 720));
    window.show();
    view.Show(text, sentences);
    view.Highlight(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : -1);
    QObject::connect(&view, &ReadingView::Closed, &app, &QApplication::quit);
    return app.exec();
}
