#pragma once
// The simulator's control channel: a per-user UNIX stream socket (mode 0600) on which tests
// and demonstrations plug, unplug and change the simulated devices, one line per request.
// Only the same user's processes are served, and only so many at once.

#include "platform/base/FileDescriptor.h"
#include "platform/devices/ControlConnection.h"
#include "platform/devices/SimControlProtocol.h"

#include <QObject>
#include <QString>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace platform::devices {

class SimulatedDeviceBus;

class SimControlServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLine = ControlConnection::kMaxLine;
    static constexpr int kMaxClients = 16;

    explicit SimControlServer(SimulatedDeviceBus& bus, QObject* parent = nullptr);
    ~SimControlServer() override;

    // Replaces a stale socket at the path (absolute, or relative to the working folder);
    // refuses a path held by another file or by a live server. On false, errorString()
    // says why.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }
    int clients() const { return m_clients; }

private:
    bool clearPath(const QByteArray& path);
    void close();
    void onNewConnection();

    SimControlProtocol m_protocol;
    std::unique_ptr<base::FileDescriptor> m_listener;
    QSocketNotifier* m_notifier = nullptr; // child of this object
    QByteArray m_path;
    ino_t m_inode = 0; // of the socket file made, so only that one is removed
    int m_clients = 0;
    QString m_error;
};

} // namespace platform::devices
