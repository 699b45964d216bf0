#pragma once
// Tells a live picture from one that stopped while the magnifier stays attached: no new frame
// for 2 s, a stream that failed, or a preview that did not start all mean no picture. Then the
// preview is started again at growing intervals until frames come back by themselves.

#include "app/PictureWatchClock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class PictureWatch : public QObject {
    Q_OBJECT
public:
    // Frames drawn so far; nothing when there is no renderer to ask.
    using FrameCount = std::function<std::optional<int>()>;
    using Restart = std::function<void()>;
    using Clock = PictureWatchClock;

    static constexpr qint64 kStallMs = 2000;
    static constexpr int kLookEveryMs = 250;
    static constexpr qint64 kFirstRetryMs = 1000;
    static constexpr qint64 kLongestRetryMs = 30000;

    // It looks every 250 ms of the clock while it runs; without one it keeps the steady clock.
    // A clock given must outlive the watch.
    PictureWatch(FrameCount frames, Restart restart, Clock* clock = nullptr,
                 QObject* parent = nullptr);
    ~PictureWatch() override;

    // The preview runs: from now on frames are expected.
    void Start();
    // The device went away: nothing is expected any more.
    void Stop();
    // The stream failed, or the preview did not start: no picture now.
    void Failed();
    void Tick();

    bool Live() const { return m_state == State::Live; }
    // Live, and the preview has drawn a frame: there is a picture on the screen.
    bool Showing() const;
    bool Stalled() const { return m_state == State::Stalled; }

signals:
    void pictureStopped();
    void pictureBack();

private:
    enum class State { Idle, Live, Stalled };

    void Enter(State next);
    void Baseline();
    qint64 Now() const { return m_clock->Now(); }

    FrameCount m_frames;
    Restart m_restart;
    std::unique_ptr<Clock> m_ownClock; // when none was given
    Clock* m_clock;
    State m_state = State::Idle;
    std::optional<int> m_lastCount;
    bool m_graphFailed = false; // the running preview's stream failed
    qint64 m_lastChange = 0;
    qint64 m_nextRetry = 0;
    qint64 m_retryMs = kFirstRetryMs;
};
