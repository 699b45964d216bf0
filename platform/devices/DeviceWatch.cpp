#include "platform/devices/DeviceWatch.h"

namespace platform::devices {

DeviceWatch::DeviceWatch(QObject* parent) : QObject(parent) {}

DeviceWatch::~DeviceWatch() {
    if (m_detach)
        m_detach();
}

void DeviceWatch::postArrived(const QString& identity) {
    QMetaObject::invokeMethod(
        this, [this, identity] { emit deviceArrived(identity); }, Qt::QueuedConnection);
}

void DeviceWatch::postRemoved(const QString& identity) {
    QMetaObject::invokeMethod(
        this, [this, identity] { emit deviceRemoved(identity); }, Qt::QueuedConnection);
}

} // namespace platform::devices
