#include "capture/EngineErrors.h"

#include <QByteArray>

#include <string>

namespace {

constexpr int kErrorTextChars = 2046;

// The conversions of a printf format in order ("%x" gives "x"), to check a translation.
std::string conversionsOf(const char* format) {
    std::string out;
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c == '%' && c[1] != '\0')
            out += *++c;
    }
    return out;
}

} // namespace

QString engineErrorText(TranslateText translate, const char* format, va_list args) {
    QByteArray translated = translate(format, nullptr, -1).toUtf8();
    if (conversionsOf(translated.constData()) != conversionsOf(format))
        translated = format;
    return QString::vasprintf(translated.constData(), args).left(kErrorTextChars);
}
