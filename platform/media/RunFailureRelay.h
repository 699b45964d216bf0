#pragma once
// Carries a stream's failure before its first frame from the streaming thread to the
// user-interface thread, where this object lives, tagged with the run it belongs to.

#include "platform/com/Types.h"

#include <QObject>
#include <functional>

namespace platform::media {

class RunFailureRelay : public QObject {
public:
    using Handler = std::function<void(unsigned run, HRESULT status)>;

    explicit RunFailureRelay(Handler handler) : m_handler(std::move(handler)) {}

    // Any thread.
    void post(unsigned run, HRESULT status);

protected:
    bool event(QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace platform::media
