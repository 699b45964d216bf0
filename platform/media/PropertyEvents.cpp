#include "platform/media/PropertyEvents.h"

#include "platform/media/PropertyChangedEvent.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace platform::media {

namespace {

std::optional<v4l2::PropertySet> setOf(REFIID iid) {
    if (iid == IID_IAMVideoProcAmp)
        return v4l2::PropertySet::ProcAmp;
    if (iid == IID_IAMCameraControl)
        return v4l2::PropertySet::CameraControl;
    return std::nullopt;
}

} // namespace

HRESULT PropertyEvents::NotifyChanges(REFIID set, LONG property, OAHWND window) {
    const auto propertySet = setOf(set);
    if (!propertySet)
        return E_INVALIDARG;
    std::erase_if(m_follows,
                  [&](const Follow& f) { return f.set == *propertySet && f.property == property; });
    if (!window)
        return S_OK;
    const GUID setId = set;
    auto watch =
        m_backend.watch(*propertySet, property, [to = QPointer<QWidget>(window), setId, property] {
            if (to)
                QCoreApplication::postEvent(to, new PropertyChangedEvent(setId, property));
        });
    if (!watch)
        return E_NOTIMPL;
    m_follows.push_back({*propertySet, property, std::move(watch)});
    return S_OK;
}

} // namespace platform::media
