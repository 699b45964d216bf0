#pragma once
// Tells a live picture from one that stopped while the magnifier stays attached: no new frame
// for 2 s, a stream that failed, or a preview that did not start all mean no picture. Then the
// preview is started again at growing intervals until frames come back by themselves.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class PictureWatch : public QObject {
    Q_OBJECT
public:
    // Frames drawn so far; nothing when there is no renderer to ask.
    using FrameCount = std::function<std::optional<int>()>;
    using Restart = std::function<void()>;
    // Milliseconds of one steady clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kStallMs = 2000;
    static constexpr int kLookEveryMs = 250;
    static constexpr qint64 kFirstRetryMs = 1000;
    static constexpr qint64 kLongestRetryMs = 30000;

    // Without a clock it keeps its own and looks every 250 ms by itself; with one (tests) it
    // looks when Tick() is called.
    PictureWatch(FrameCount frames, Restart restart, Clock clock = {}, QObject* parent = nullptr);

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
    qint64 Now() const { return m_clock ? m_clock() : m_ownClock.elapsed(); }

    FrameCount m_frames;
    Restart m_restart;
    Clock m_clock;
    QElapsedTimer m_ownClock;
    QTimer m_look;
    State m_state = State::Idle;
    std::optional<int> m_lastCount;
    bool m_graphFailed = false; // the running preview's stream failed
    qint64 m_lastChange = 0;
    qint64 m_nextRetry = 0;
    qint64 m_retryMs = kFirstRetryMs;
};
