#pragma once
// Turns udev "add" and "remove" events of capture interfaces into watch signals.

#include "platform/devices/DeviceWatch.h"
#include "platform/devices/UdevHandles.h"

#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace platform::devices {

class UdevDeviceWatch : public DeviceWatch {
    Q_OBJECT
public:
    // Null when there is no udev netlink to listen on.
    static std::unique_ptr<UdevDeviceWatch> create();
    ~UdevDeviceWatch() override;

private:
    UdevDeviceWatch(UdevPtr udev, UdevMonitorPtr monitor);
    void onReadable();
    void onEvent(udev_device* device);

    UdevPtr m_udev;
    UdevMonitorPtr m_monitor;
    QSocketNotifier* m_notifier = nullptr; // child of this watch
    // A removed node can no longer be read: its identity is remembered from when it came.
    std::map<std::string, std::string> m_identityBySyspath;
};

} // namespace platform::devices
