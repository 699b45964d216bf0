#pragma once
// The event a capture filter posts to a window when the device changed a property on its own.

#include "platform/com/Guid.h"
#include "platform/com/Types.h"

#include <QEvent>

namespace platform::media {

class PropertyChangedEvent : public QEvent {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    // set: IID_IAMVideoProcAmp or IID_IAMCameraControl.
    PropertyChangedEvent(const GUID& set, LONG property)
        : QEvent(eventType()), m_set(set), m_property(property) {}

    const GUID& set() const { return m_set; }
    LONG property() const { return m_property; }

private:
    GUID m_set;
    LONG m_property;
};

} // namespace platform::media
