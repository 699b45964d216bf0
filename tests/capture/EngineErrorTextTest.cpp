// A failure text is its format filled in, in the user's language only when the translation
// reads the same arguments, and never longer than a box takes.

#include "capture/EngineErrors.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

QString textOf(TranslateText translate, const char* format, ...) {
    va_list args;
    va_start(args, format);
    QString text = engineErrorText(translate, format, args);
    va_end(args);
    return text;
}

// As tr does without a translation: the source itself.
QString untranslated(const char* source, const char*, int) {
    return QString::fromUtf8(source);
}
QString german(const char*, const char*, int) {
    return QStringLiteral("Fehler %x: läuft nicht");
}
QString swapsConversions(const char*, const char*, int) {
    return QStringLiteral("Fehler %s: läuft nicht");
}
QString dropsConversion(const char*, const char*, int) {
    return QStringLiteral("Fehler: läuft nicht");
}

TEST(EngineErrorText, UsesATranslationOnlyWhenItReadsTheSameArguments) {
    struct Case {
        const char* name;
        TranslateText translate;
        QString shown;
    };
    const Case cases[] = {
        {"no translation", untranslated, QStringLiteral("Error 8007001f: does not run")},
        {"a translation", german, QStringLiteral("Fehler 8007001f: läuft nicht")},
        {"another conversion", swapsConversions, QStringLiteral("Error 8007001f: does not run")},
        {"a conversion fewer", dropsConversion, QStringLiteral("Error 8007001f: does not run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(c.translate, "Error %x: does not run", 0x8007001fu), c.shown);
    }
}

TEST(EngineErrorText, IsCutToWhatABoxTakes) {
    const std::string longName(3000, 'n');
    const QString text = textOf(untranslated, "Error %x: %s", 0x5u, longName.c_str());
    EXPECT_EQ(text.size(), 2046);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error 5: nnn")));
    EXPECT_EQ(textOf(untranslated, "%s", std::string(2046, 'n').c_str()).size(), 2046);
    EXPECT_EQ(textOf(untranslated, "%s", std::string(2045, 'n').c_str()).size(), 2045);
}

} // namespace
