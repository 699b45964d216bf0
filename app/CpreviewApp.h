#pragma once
// The application object: single-instance test, command line, platform, then the main window.

#include <QApplication>

class CpreviewApp : public QApplication {
    Q_OBJECT
public:
    CpreviewApp(int& argc, char** argv);

    // Runs the whole interactive life of the program; always false (no loop of its own
    // follows). ExitStatus() then says how the process should end.
    bool InitInstance();
    int ExitStatus() const { return m_exitStatus; }

private:
    int m_exitStatus = 0;
};
