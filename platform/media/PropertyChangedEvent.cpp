#include "platform/media/PropertyChangedEvent.h"

namespace platform::media {

QEvent::Type PropertyChangedEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace platform::media
