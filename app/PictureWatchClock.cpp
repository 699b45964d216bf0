#include "app/PictureWatchClock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class SteadyClock : public PictureWatchClock {
public:
    SteadyClock() {
        m_elapsed.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_look)
                m_look();
        });
    }

    qint64 Now() const override { return m_elapsed.elapsed(); }

    void Run(int everyMs, std::function<void()> look) override {
        m_look = std::move(look);
        m_timer.start(everyMs);
    }

    void Halt() override {
        m_timer.stop();
        m_look = nullptr;
    }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_look;
};

} // namespace

std::unique_ptr<PictureWatchClock> PictureWatchClock::Steady() {
    return std::make_unique<SteadyClock>();
}
