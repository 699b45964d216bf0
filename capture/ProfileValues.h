#pragma once
// Whether a profile's text holds a value that the settings reader would rebuild from
// serialised binary data: such a value trusts its own lengths (a few bytes can ask for
// gigabytes), and the viewer never writes one.

#include <QByteArray>

namespace profile_values {

// True when any value of the INI text, cut into lines and unescaped exactly as Qt's reader
// does (comments, quotes over line ends, escaped '=', backslash escapes, line continuations,
// list elements), starts with "@Variant(" or "@DateTime(". Errs on the side of true for text
// no writer of the viewer makes (the reader also wants a closing parenthesis).
bool holdsSerialisedValue(const QByteArray& text);

} // namespace profile_values
