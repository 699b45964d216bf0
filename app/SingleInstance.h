#pragma once
// Lets only one viewer run per user: the first start listens on a local socket in a private
// folder, a later start finds it there, asks it to come to the front and ends. The request is
// "raise\n", or "raise TOKEN\n" with the activation token the desktop gave the later start
// (a Wayland window comes to the front only with one); either is answered "ok\n".

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // no viewer ran: this process now listens and runs the window
        AnotherRuns, // a running viewer was asked to show itself; this process should end
        Failed,      // neither: no socket, or a viewer that does not answer (error() says why)
    };

    // The socket in the private folder of InstanceFolder, looked for once.
    explicit SingleInstance(QObject* parent = nullptr);
    // serverPath: the socket's full path; empty when no private folder could be had.
    explicit SingleInstance(QString serverPath, QObject* parent = nullptr);

    // "tavelin-instance" in the private folder of InstanceFolder; empty when there is none,
    // with why set.
    static QString defaultServerPath(QString* why = nullptr);

    // activationToken: the later start's own token from its desktop, handed to a running
    // viewer; empty when it has none.
    Claim claim(const QString& activationToken = QString());
    QString error() const { return m_error; }

signals:
    // A later start asked the running viewer to show itself normal and in front, with its
    // activation token (empty when it had none).
    void raiseRequested(const QString& activationToken);

private:
    std::unique_ptr<QLocalSocket> connectToRunning();
    bool askToRaise(QLocalSocket& socket, const QByteArray& request);
    bool listen();
    void serveConnection();

    QString m_serverPath;
    QLocalServer m_server;
    QString m_error;
};
