#pragma once
// A graph event as the notify window receives it: a QEvent of type QEvent::User + 1.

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

} // namespace platform::media
