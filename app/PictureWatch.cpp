#include "app/PictureWatch.h"

#include <algorithm>

PictureWatch::PictureWatch(FrameCount frames, Restart restart, Clock* clock, QObject* parent)
    : QObject(parent), m_frames(std::move(frames)), m_restart(std::move(restart)),
      m_ownClock(clock ? nullptr : Clock::Steady()), m_clock(clock ? clock : m_ownClock.get()) {}

PictureWatch::~PictureWatch() {
    // A clock of the caller's may run on after this watch: it must not look into it.
    m_clock->Halt();
}

void PictureWatch::Start() {
    // A new preview gets its two seconds before "no picture" is said of it.
    Enter(State::Live);
    m_graphFailed = false;
    m_retryMs = kFirstRetryMs;
    Baseline();
    m_clock->Run(kLookEveryMs, [this] { Tick(); });
}

void PictureWatch::Stop() {
    m_clock->Halt();
    Enter(State::Idle);
}

bool PictureWatch::Showing() const {
    // Each preview's renderer counts from its own start; a failed stream's last frame is
    // not a picture, even while its removal may still be on the way.
    const std::optional<int> count = Live() && !m_graphFailed ? m_frames() : std::nullopt;
    return count && *count > 0;
}

void PictureWatch::Failed() {
    if (m_state == State::Idle)
        return;
    if (!m_graphFailed)
        m_failedAt = Now();
    m_graphFailed = true;
}

void PictureWatch::Tick() {
    if (m_state == State::Idle)
        return;
    const qint64 now = Now();
    if (m_state == State::Live && m_graphFailed) {
        // An unplug must be told as the removal it is, not first as a broken cable.
        if (Due(m_failedAt, kRemovalWaitMs))
            Enter(State::Stalled);
        return;
    }
    const std::optional<int> count = m_frames();
    // The frames a failed stream still had on the way are not the picture coming back: only
    // a new preview brings it back then.
    if (count && count != m_lastCount && !m_graphFailed) {
        const bool moved = m_lastCount.has_value();
        m_lastCount = count;
        m_lastChange = now;
        if (moved && m_state == State::Stalled) {
            m_retryMs = kFirstRetryMs;
            Enter(State::Live);
        }
        return;
    }
    if (m_state == State::Live && Due(m_lastChange, kStallMs)) {
        Enter(State::Stalled);
        return;
    }
    if (m_state == State::Stalled && now >= m_nextRetry) {
        m_restart();
        m_graphFailed = false;
        Baseline(); // a new graph counts from its own start
        m_nextRetry = now + m_retryMs;
        m_retryMs = std::min(2 * m_retryMs, kLongestRetryMs);
    }
}

// Every way into "stalled" says so, and every way out of it takes that back: the notice
// must never outlive the stall it is about.
void PictureWatch::Enter(State next) {
    const bool was = m_state == State::Stalled;
    const bool is = next == State::Stalled;
    m_state = next;
    if (is && !was) {
        m_nextRetry = Now() + m_retryMs;
        emit pictureStopped();
    } else if (was && !is) {
        emit pictureBack();
    }
}

void PictureWatch::Baseline() {
    m_lastCount = m_frames();
    m_lastChange = Now();
}

bool PictureWatch::Due(qint64 since, qint64 ms) const {
    const qint64 waited = Now() - since;
    return waited >= ms && (!m_attached || m_attached() || waited >= kRemovalLateMs);
}
