#include "platform/media/RunFailureRelay.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform::media {

namespace {

class FailureEvent : public QEvent {
public:
    static inline const QEvent::Type kType = QEvent::Type(QEvent::registerEventType());
    FailureEvent(unsigned run, HRESULT status) : QEvent(kType), run(run), status(status) {}
    unsigned run;
    HRESULT status;
};

} // namespace

void RunFailureRelay::post(unsigned run, HRESULT status) {
    QCoreApplication::postEvent(this, new FailureEvent(run, status));
}

bool RunFailureRelay::event(QEvent* event) {
    if (event->type() != FailureEvent::kType)
        return QObject::event(event);
    const auto* failure = static_cast<FailureEvent*>(event);
    if (m_handler)
        m_handler(failure->run, failure->status);
    return true;
}

} // namespace platform::media
