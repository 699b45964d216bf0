#pragma once
// The About box: maker, web address and software version.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

private:
    void AddText(const QString& text, int left, int top, int width, int height);
};
