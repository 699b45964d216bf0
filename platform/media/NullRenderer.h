#pragma once
// The null renderer: discards what reaches it.

#include "platform/media/BaseFilter.h"

namespace platform::media {

class NullRenderer : public BaseFilter {
public:
    NullRenderer();

    base::GstElementPtr makeStage() override;
};

} // namespace platform::media
