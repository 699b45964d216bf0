#pragma once
// The plain white strip across the top of the main window where the toolbar will sit.

#include <QWidget>

class ToolbarStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarStrip(QWidget* parent = nullptr);
};
