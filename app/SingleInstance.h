#pragma once
// Lets only one viewer run per user: the first start listens on a local socket, a later
// start finds it there, asks it to come to the front and ends.

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // no viewer ran: this process now listens and runs the window
        AnotherRuns, // a running viewer was asked to show itself; this process should end
        Failed,      // neither: the socket could not be set up (error() says why)
    };

    // serverPath: the socket's full path, or a bare name that Qt places in its temp folder.
    explicit SingleInstance(QString serverPath = defaultServerPath(), QObject* parent = nullptr);

    // "$XDG_RUNTIME_DIR/tavelin-instance" when that folder exists, else "tavelin-<uid>".
    static QString defaultServerPath();

    Claim claim();
    QString error() const { return m_error; }

signals:
    // A later start asked the running viewer to show itself normal and in front.
    void raiseRequested();

private:
    bool askRunningToRaise();
    bool listen();
    void serveConnection();

    QString m_serverPath;
    QLocalServer m_server;
    QString m_error;
};
