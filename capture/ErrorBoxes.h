#pragma once
// The engine's warning boxes, in large print and holding no keys: at most one open box per
// distinct text, a repeat only counted in the log, and the boxes about a device's graph
// closed when that device goes away.

#include <QPointer>
#include <QString>

#include <vector>

class QMessageBox;
class QWidget;

class ErrorBoxes {
public:
    // The boxes belong to their owner window, which may outlive this bookkeeping.
    ErrorBoxes() = default;
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    // aboutGraph: the text is about the current device's graph.
    void Show(QWidget* owner, const QString& text, bool aboutGraph);
    // Closes every open box about a graph, as when its device went away.
    void CloseGraphBoxes();

private:
    struct Open {
        QPointer<QMessageBox> box;
        QString text;
        bool aboutGraph;
        int repeats;
    };
    void Forget();

    std::vector<Open> m_open;
};
