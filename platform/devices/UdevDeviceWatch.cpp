#include "platform/devices/UdevDeviceWatch.h"

#include "platform/devices/UdevCaptureNode.h"
#include "platform/devices/UdevDeviceBus.h"

#include <QSocketNotifier>
#include <cstring>

namespace platform::devices {

std::unique_ptr<UdevDeviceWatch> UdevDeviceWatch::create() {
    UdevPtr context(udev_new());
    if (!context)
        return nullptr;
    // "udev", not "kernel": the event comes after the rules ran, so the node is usable.
    UdevMonitorPtr monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "video4linux", nullptr) <
            0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "sound", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0 || udev_monitor_get_fd(monitor.get()) < 0)
        return nullptr;
    return std::unique_ptr<UdevDeviceWatch>(
        new UdevDeviceWatch(std::move(context), std::move(monitor)));
}

UdevDeviceWatch::UdevDeviceWatch(UdevPtr udev, UdevMonitorPtr monitor)
    : m_udev(std::move(udev)), m_monitor(std::move(monitor)) {
    // Enumerated after the monitor listens, so nothing can slip between the two.
    for (auto& [syspath, device] : UdevDeviceBus::enumerate())
        m_identityBySyspath[syspath] = device.identity;
    m_notifier =
        new QSocketNotifier(udev_monitor_get_fd(m_monitor.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevDeviceWatch::onReadable);
}

UdevDeviceWatch::~UdevDeviceWatch() {
    // The notifier must stop watching before the monitor closes its descriptor.
    delete m_notifier;
}

void UdevDeviceWatch::onReadable() {
    // The monitor socket is non-blocking: drain every queued event.
    while (UdevDevicePtr device{udev_monitor_receive_device(m_monitor.get())})
        onEvent(device.get());
}

void UdevDeviceWatch::onEvent(udev_device* device) {
    const char* action = udev_device_get_action(device);
    const char* syspath = udev_device_get_syspath(device);
    if (!action || !syspath || !isCaptureSubsystem(udev_device_get_subsystem(device)))
        return;
    if (std::strcmp(action, "add") == 0) {
        // The "udev" source sends only what its rules are done with; the check keeps that
        // true whatever feeds this monitor.
        if (udev_device_get_is_initialized(device) <= 0)
            return;
        auto capture = captureDeviceFromUdev(device);
        if (!capture || m_identityBySyspath.count(syspath))
            return;
        m_identityBySyspath[syspath] = capture->identity;
        emit deviceArrived(QString::fromStdString(capture->identity));
    } else if (std::strcmp(action, "remove") == 0) {
        auto it = m_identityBySyspath.find(syspath);
        if (it == m_identityBySyspath.end())
            return;
        const QString identity = QString::fromStdString(it->second);
        m_identityBySyspath.erase(it);
        emit deviceRemoved(identity);
    }
}

} // namespace platform::devices
