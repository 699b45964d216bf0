#pragma once
// The video renderer the graph builder adds: frames go to a widget that the engine places in
// its window through IVideoWindow (a GL or a raster one, as the display allows); IQualProp
// counts what it showed.

#include "platform/media/BaseFilter.h"
#include "platform/media/FrameMailbox.h"
#include "platform/media/MediaInterfaces.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace platform::media {

class VideoRenderer : public BaseFilter, public IVideoWindow, public IQualProp {
public:
    VideoRenderer();

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return BaseFilter::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // Null detaches and hides the window.
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT put_WindowStyle(LONG style) override;
    // A width or height below one makes the window zero-sized.
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT put_Visible(LONG visible) override;

    // The frames that reached the window less those replaced by a newer one unpainted.
    HRESULT get_FramesDrawn(int* frames) override;

    void describe(StreamParts& parts) override { parts.window = m_mailbox; }

protected:
    ~VideoRenderer() override;
    HRESULT queryExtra(REFIID iid, void** out) override;

private:
    std::shared_ptr<FrameMailbox> m_mailbox = std::make_shared<FrameMailbox>();
    QPointer<QWidget> m_window; // an owner widget may delete it first
    LONG m_style = 0;
};

} // namespace platform::media
