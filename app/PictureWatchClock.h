#pragma once
// The time a picture watch goes by: milliseconds of one steady clock, and a look at the picture
// at a fixed interval while the watch runs. The window's watch has the real one; a test gives
// one of its own and moves it on by hand, so that seconds of stall and retry pass at once.

#include <QtGlobal>

#include <functional>
#include <memory>

class PictureWatchClock {
public:
    virtual ~PictureWatchClock() = default;

    virtual qint64 Now() const = 0;
    // From now on `look` is called every `everyMs` until Halt(); a new Run replaces the last.
    virtual void Run(int everyMs, std::function<void()> look) = 0;
    virtual void Halt() = 0;

    // The system's steady clock with a timer of the thread's event loop.
    static std::unique_ptr<PictureWatchClock> Steady();
};
