#pragma once
// This layer's addition to IMediaControl: Run returns once the stream has started, without
// waiting for its first frame; a failure found before that frame is told here instead.

#include "platform/com/Unknown.h"

#include <functional>

struct IRunFailureNotify : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x7a3e51c2, 0x4b0d, 0x4f6e, {0x9a, 0x21, 0x5c, 0x17, 0xe2, 0x88, 0x30, 0x4d}};
    // Called on the user-interface thread, at most once per Run, after the graph stopped
    // itself; an empty callback stops the telling.
    virtual HRESULT SetRunFailureCallback(std::function<void(HRESULT)> callback) = 0;
};

inline constexpr const GUID& IID_IRunFailureNotify = IRunFailureNotify::kIid;
