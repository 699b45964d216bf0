#pragma once
// A device enumerator of made-up devices, for cases no attached device can show: many
// devices, very long labels. Its devices bind to nothing.

#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

#include <string>
#include <vector>

struct FakeDevice {
    std::wstring identity;
    std::wstring label;
};

// Registers itself as the system device enumerator for its lifetime.
class FakeDeviceEnumScope {
public:
    FakeDeviceEnumScope(std::vector<FakeDevice> video, std::vector<FakeDevice> audio);
    ~FakeDeviceEnumScope();
    FakeDeviceEnumScope(const FakeDeviceEnumScope&) = delete;
    FakeDeviceEnumScope& operator=(const FakeDeviceEnumScope&) = delete;

private:
    struct Impl;
    Impl* m_impl;
};
