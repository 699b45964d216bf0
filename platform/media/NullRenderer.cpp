#include "platform/media/NullRenderer.h"

namespace platform::media {

NullRenderer::NullRenderer() : BaseFilter(L"Null Renderer", FilterRole::Renderer) {
    addPin(std::make_unique<Pin>(*this, PINDIR_INPUT, L"In", GUID_NULL, GUID_NULL));
}

base::GstElementPtr NullRenderer::makeStage() {
    base::GstElementPtr sink = base::ownElement(gst_element_factory_make("fakesink", nullptr));
    if (sink)
        g_object_set(sink.get(), "sync", FALSE, nullptr);
    return sink;
}

} // namespace platform::media
