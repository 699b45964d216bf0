#pragma once
// The text of --list-devices: every capture device on the bus with its label, identity and
// node, whether it is the magnifier, whether this user may open a real node, and for video
// devices the offered formats and the magnifier's six property values. Plain English keys, so
// support can read any user's copy; control characters in device strings are escaped.

#include "platform/devices/DeviceBus.h"

#include <QString>

class DeviceReport {
public:
    explicit DeviceReport(const platform::devices::DeviceBus& bus) : m_bus(bus) {}
    // Reads every device now.
    QString text() const;

private:
    const platform::devices::DeviceBus& m_bus;
};
