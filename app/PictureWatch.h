#pragma once
// Tells a live picture from one that stopped while the magnifier stays attached: no new frame
// for 2 s, a stream that failed, or a preview that did not start all mean no picture. Then the
// preview is started again at growing intervals until frames come back by themselves. A device
// being unplugged fails its stream a moment before its removal is reported: a failure counts
// only once that moment is over and the device is still listed.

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
    // Whether the device streamed from is still listed.
    using Attached = std::function<bool()>;
    using Clock = PictureWatchClock;

    static constexpr qint64 kStallMs = 2000;
    static constexpr int kLookEveryMs = 250;
    static constexpr qint64 kFirstRetryMs = 1000;
    static constexpr qint64 kLongestRetryMs = 30000;
    // A removal comes this long after the stream's failure at the latest (0.1-0.4 s seen).
    static constexpr qint64 kRemovalWaitMs = 1000;
    // A device no longer listed has its removal on the way; should it not come, the picture
    // still may not pass for live longer than this.
    static constexpr qint64 kRemovalLateMs = 5000;

    // It looks every 250 ms of the clock while it runs; without one it keeps the steady clock.
    // A clock given must outlive the watch.
    PictureWatch(FrameCount frames, Restart restart, Clock* clock = nullptr,
                 QObject* parent = nullptr);
    ~PictureWatch() override;

    // Asked before no picture is said; without it the device counts as attached.
    void SetAttached(Attached attached) { m_attached = std::move(attached); }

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
    // `ms` have passed since `since`, and the device is still listed (or its removal is late).
    bool Due(qint64 since, qint64 ms) const;
    qint64 Now() const { return m_clock->Now(); }

    FrameCount m_frames;
    Restart m_restart;
    Attached m_attached;
    std::unique_ptr<Clock> m_ownClock; // when none was given
    Clock* m_clock;
    State m_state = State::Idle;
    std::optional<int> m_lastCount;
    bool m_graphFailed = false; // the running preview's stream failed
    qint64 m_failedAt = 0;
    qint64 m_lastChange = 0;
    qint64 m_nextRetry = 0;
    qint64 m_retryMs = kFirstRetryMs;
};
