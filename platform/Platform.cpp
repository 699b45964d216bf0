#include "platform/Platform.h"

#include "platform/devices/DeviceBus.h"
#include "platform/devices/SimControlServer.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/devices/UdevDeviceBus.h"
#include "platform/media/MediaClasses.h"
#include "res/MagnifierModel.h"

namespace platform {

struct Platform::Impl {
    std::unique_ptr<devices::DeviceBus> bus;
    std::unique_ptr<devices::SimControlServer> control;
};

Platform::Platform(const Options& options) : m_impl(std::make_unique<Impl>()) {
    media::registerMediaClasses();
    if (!options.simulate) {
        m_impl->bus = std::make_unique<devices::UdevDeviceBus>();
        devices::setDeviceBus(m_impl->bus.get());
        return;
    }
    if (options.simModel < 0 ||
        options.simModel >= static_cast<int>(model::kMagnifierModels.size())) {
        m_error = QStringLiteral("no magnifier model %1 to simulate").arg(options.simModel);
        return;
    }
    auto simulated = std::make_unique<devices::SimulatedDeviceBus>(
        model::kMagnifierModels[static_cast<std::size_t>(options.simModel)]);
    if (!options.simUnplugged)
        simulated->plug("magnifier");
    if (!options.simControlPath.isEmpty()) {
        m_impl->control = std::make_unique<devices::SimControlServer>(*simulated);
        if (!m_impl->control->listen(options.simControlPath))
            m_error = QStringLiteral("cannot open the control channel: %1")
                          .arg(m_impl->control->errorString());
    }
    m_impl->bus = std::move(simulated);
    devices::setDeviceBus(m_impl->bus.get());
}

Platform::~Platform() {
    m_impl->control.reset();
    devices::setDeviceBus(nullptr);
}

} // namespace platform
