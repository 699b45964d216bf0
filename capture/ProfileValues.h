#pragma once
// Whether a profile's text holds a value that the settings reader would rebuild from
// serialised binary data: such a value trusts its own lengths (a few bytes can ask for
// gigabytes), and the viewer never writes one.

#include <QByteArray>

namespace profile_values {

// True when any value of the INI text, once unescaped as the reader does (backslash escapes,
// quotes, line continuations, list elements), starts with "@Variant(" or "@DateTime(".
// Errs on the side of true for text no writer of the viewer makes.
bool holdsSerialisedValue(const QByteArray& text);

} // namespace profile_values
