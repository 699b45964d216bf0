#pragma once
// A picture watch's clock that stands still until the test moves it on; each look that falls
// due on the way is made then, at its own time.

#include "app/PictureWatchClock.h"

class ManualClock : public PictureWatchClock {
public:
    qint64 Now() const override { return m_now; }

    void Run(int everyMs, std::function<void()> look) override {
        m_everyMs = everyMs;
        m_nextLook = m_now + everyMs;
        m_look = std::move(look);
    }

    void Halt() override { m_look = nullptr; }

    bool Running() const { return bool(m_look); }

    void Advance(qint64 ms) {
        const qint64 end = m_now + ms;
        while (m_look && m_nextLook <= end) {
            m_now = m_nextLook;
            m_nextLook += m_everyMs;
            const std::function<void()> look = m_look; // a look may halt or run anew
            look();
        }
        m_now = end;
    }

private:
    qint64 m_now = 0;
    qint64 m_everyMs = 0;
    qint64 m_nextLook = 0;
    std::function<void()> m_look;
};
