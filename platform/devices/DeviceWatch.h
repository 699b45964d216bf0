#pragma once
// One registration for device arrival and removal on the device bus.

#include <QObject>
#include <QString>
#include <functional>

namespace platform::devices {

class DeviceWatch : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatch(QObject* parent = nullptr);
    ~DeviceWatch() override;

    // Callable from any thread: the signal is queued to the thread that owns the watch, so
    // it never fires inside the caller.
    void postArrived(const QString& identity);
    void postRemoved(const QString& identity);

    // Run once from the destructor, so that a bus stops posting to a watch that is gone.
    void setDetach(std::function<void()> detach) { m_detach = std::move(detach); }

signals:
    void deviceArrived(QString identity);
    void deviceRemoved(QString identity);

private:
    std::function<void()> m_detach;
};

} // namespace platform::devices
