#include "platform/media/NullRenderer.h"

namespace platform::media {

NullRenderer::NullRenderer() : BaseFilter(L"Null Renderer", FilterRole::Renderer) {
    addPin(std::make_unique<Pin>(*this, PINDIR_INPUT, L"In", GUID_NULL, GUID_NULL));
}

} // namespace platform::media
