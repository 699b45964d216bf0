#include "platform/media/VideoRenderer.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/VideoWindowChoice.h"

#include <QApplication>
#include <algorithm>
#include <limits>

namespace platform::media {

VideoRenderer::VideoRenderer() : BaseFilter(L"Video Renderer", FilterRole::Renderer) {
    addPin(std::make_unique<Pin>(*this, PINDIR_INPUT, L"Input", GUID_NULL, MEDIATYPE_Video));
    // Widgets need a QApplication; without one the renderer still streams, unseen.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_window = VideoWindowChoice::make(m_mailbox);
        m_window->hide();
    }
}

VideoRenderer::~VideoRenderer() {
    delete m_window.data();
}

HRESULT VideoRenderer::put_Owner(OAHWND owner) {
    if (!m_window)
        return E_UNEXPECTED;
    if (!owner)
        m_window->hide();
    m_window->setParent(owner);
    return S_OK;
}

HRESULT VideoRenderer::get_Owner(OAHWND* owner) {
    if (!owner)
        return E_POINTER;
    *owner = m_window ? m_window->parentWidget() : nullptr;
    return S_OK;
}

HRESULT VideoRenderer::put_WindowStyle(LONG style) {
    m_style = style;
    return S_OK;
}

HRESULT VideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    if (!m_window)
        return E_UNEXPECTED;
    m_window->setGeometry(left, top, std::max<LONG>(width, 0), std::max<LONG>(height, 0));
    return S_OK;
}

HRESULT VideoRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
    if (!left || !top || !width || !height)
        return E_POINTER;
    if (!m_window)
        return E_UNEXPECTED;
    const QRect r = m_window->geometry();
    *left = r.x();
    *top = r.y();
    *width = r.width();
    *height = r.height();
    return S_OK;
}

HRESULT VideoRenderer::put_Visible(LONG visible) {
    if (!m_window)
        return E_UNEXPECTED;
    m_window->setVisible(visible != OAFALSE);
    return S_OK;
}

HRESULT VideoRenderer::get_FramesDrawn(int* frames) {
    if (!frames)
        return E_POINTER;
    const uint64_t stored = m_mailbox->stored();
    const uint64_t notShown = m_mailbox->dropped() + m_mailbox->unread();
    const uint64_t drawn = stored - std::min(stored, notShown);
    // The interface counts in int; a count beyond it stays at the largest.
    *frames = int(std::min<uint64_t>(drawn, std::numeric_limits<int>::max()));
    return S_OK;
}

HRESULT VideoRenderer::queryExtra(REFIID iid, void** out) {
    if (iid == IVideoWindow::kIid)
        *out = static_cast<IVideoWindow*>(this);
    else if (iid == IQualProp::kIid)
        *out = static_cast<IQualProp*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

} // namespace platform::media
