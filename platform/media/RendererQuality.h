#pragma once
// The video renderer's frame statistics (IQualProp), counted with the renderer: how many
// frames reached its window and how many of them were replaced by a newer one unpainted.

#include "platform/media/FilterInterface.h"
#include "platform/media/FrameMailbox.h"
#include "platform/media/GraphControlInterfaces.h"

#include <memory>

namespace platform::media {

class RendererQuality : public FilterInterface<IQualProp> {
public:
    RendererQuality(BaseFilter& renderer, std::shared_ptr<FrameMailbox> mailbox)
        : FilterInterface(renderer), m_mailbox(std::move(mailbox)) {}

    HRESULT get_FramesDrawn(int* frames) override;

private:
    std::shared_ptr<FrameMailbox> m_mailbox;
};

} // namespace platform::media
