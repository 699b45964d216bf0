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

    HRESULT get_FramesDroppedInRenderer(int* frames) override;
    HRESULT get_FramesDrawn(int* frames) override;
    // The rest is not kept.
    HRESULT get_AvgFrameRate(int*) override { return E_NOTIMPL; }
    HRESULT get_Jitter(int*) override { return E_NOTIMPL; }
    HRESULT get_AvgSyncOffset(int*) override { return E_NOTIMPL; }
    HRESULT get_DevSyncOffset(int*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<FrameMailbox> m_mailbox;
};

} // namespace platform::media
