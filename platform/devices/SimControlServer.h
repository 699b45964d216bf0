#pragma once
// The simulator's control channel: a per-user UNIX stream socket (mode 0600) on which tests
// and demonstrations plug, unplug and change the simulated devices, one line per request.

#include "platform/devices/SimControlProtocol.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

class SimulatedDeviceBus;

class SimControlServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLine = 4096;

    explicit SimControlServer(SimulatedDeviceBus& bus, QObject* parent = nullptr);
    ~SimControlServer() override;

    // Replaces a stale socket at the path; refuses a path held by another file or by a
    // live server. On false, errorString() says why.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }

private:
    bool clearPath(const QString& path);
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    SimControlProtocol m_protocol;
    QLocalServer* m_server; // child of this object
    QString m_error;
};

} // namespace platform
