#pragma once
// The null renderer: discards what reaches it.

#include "platform/media/BaseFilter.h"

namespace platform::media {

class NullRenderer : public BaseFilter {
public:
    NullRenderer();
};

} // namespace platform::media
