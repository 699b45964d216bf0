#pragma once
// A grabber callback that answers this interface is told of every frame but never reads its
// bytes: the grabber then makes no 24-bit copy of the frame for it, and BufferCB gets the
// frame's time with no bytes (a null buffer of length 0).

#include "platform/com/Unknown.h"

struct IGrabberFramesUnread : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{
        0x3c2f6d1e, 0x8a47, 0x4b0d, {0x9e, 0x51, 0x27, 0xd4, 0x6a, 0x0b, 0xc3, 0x98}};
};
