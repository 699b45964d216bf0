#pragma once
// The capture engine's failure texts: a printf format and its arguments made into the text a
// warning box shows, in the user's language when the translation is safe to use.

#include <QString>

#include <cstdarg>

// The engine's translation function (its tr), which files the texts under the engine's name.
using TranslateText = QString (*)(const char* source, const char* disambiguation, int n);

// A translation whose conversions differ from the format's would read the wrong arguments, so
// the format itself is used then. Longer texts are cut to what a box has room for.
QString engineErrorText(TranslateText translate, const char* format, va_list args);
