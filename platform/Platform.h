#pragma once
// Brings up the Linux platform layer for the life of the program: the media framework,
// the device bus (real devices or the simulated ones) and the simulator's control channel.

#include <QString>
#include <memory>

namespace platform {

struct Options {
    bool simulate = false;     // simulated devices instead of real ones
    bool simUnplugged = false; // with simulate: start with nothing attached
    QString simControlPath;    // with simulate: UNIX socket of the control channel
    int simModel = 0;          // with simulate: the row of the model the magnifiers are
};

class Platform {
public:
    explicit Platform(const Options& options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // False when the layer could not come up; error() says why.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_error;
};

} // namespace platform
