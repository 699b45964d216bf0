#pragma once
// What the media layer posts to windows: a graph event as the notify window receives it (a
// QEvent of type QEvent::User + 1), and a capture filter's report that the device changed a
// property on its own.

#include "platform/media/MediaInterfaces.h"

#include <QEvent>

namespace platform::media {

class MediaEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);

    MediaEvent(LONG code, LONG_PTR param1, LONG_PTR param2, LONG_PTR instance)
        : QEvent(kType), m_code(code), m_param1(param1), m_param2(param2), m_instance(instance) {}

    LONG code() const { return m_code; }
    LONG_PTR param1() const { return m_param1; }
    LONG_PTR param2() const { return m_param2; }
    // What SetNotifyWindow was given as instance data.
    LONG_PTR instance() const { return m_instance; }

private:
    LONG m_code;
    LONG_PTR m_param1;
    LONG_PTR m_param2;
    LONG_PTR m_instance;
};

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
