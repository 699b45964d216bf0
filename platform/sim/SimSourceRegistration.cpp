#include "platform/sim/SimSourceRegistration.h"

#include "platform/base/GstHandles.h"
#include "platform/sim/TavelinSimSrc.h"

#include <mutex>

namespace platform::sim {

bool registerSimSource() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        GstElementFactory* found = gst_element_factory_find(kSimSourceFactoryName);
        if (found != nullptr) {
            const std::unique_ptr<GstElementFactory, base::GstObjectUnref> holder(found);
            registered = true;
            return;
        }
        registered = gst_element_register(nullptr, kSimSourceFactoryName, GST_RANK_NONE,
                                          simSourceType()) == TRUE;
    });
    return registered;
}

} // namespace platform::sim
