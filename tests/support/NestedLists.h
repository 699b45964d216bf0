#pragma once
// A value as Qt's settings reader rebuilds it from serialised data: a list in a list ...
// `depth` deep around the number 123 (each: type, null flag, then count or value,
// big-endian), in raw bytes, 117 kB for 13,000 so that it still fits in a profile.

#include <QByteArray>

namespace testsupport {

inline QByteArray nestedLists(int depth) {
    const char list[] = {0, 0, 0, 9, 0, 0, 0, 0, 1};
    const char number[] = {0, 0, 0, 2, 0, 0, 0, 0, 123};
    QByteArray bytes;
    for (int i = 0; i < depth; ++i)
        bytes.append(list, sizeof list);
    return bytes.append(number, sizeof number);
}

} // namespace testsupport
