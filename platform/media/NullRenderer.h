#pragma once
// A renderer that discards what reaches it: the null renderer, and the builder's sound
// renderer for a sound pin that never streams.

#include "platform/media/BaseFilter.h"

namespace platform::media {

class NullRenderer : public BaseFilter {
public:
    explicit NullRenderer(std::wstring name = L"Null Renderer");

    base::GstElementPtr makeStage() override;
};

} // namespace platform::media
