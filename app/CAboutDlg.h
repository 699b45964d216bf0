#pragma once
// The About box, and the Help button's About message with the same texts: the program's name,
// icon and version, its maker and web address, and its licence.

#include <QDialog>
#include <QStringList>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The lines both show, in their order.
    static QStringList Lines();
    // The About message of the Help button and menu, run modally over `parent`.
    static void ShowMessage(QWidget* parent);

private:
    void AddText(const QString& text, int left, int top, int width, int height);
};
