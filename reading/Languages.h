#pragma once
// The reading languages as data: the recognition data that is installed, the languages a locale
// reads, and each language's row of sentence rules and telling words.

#include <QLocale>
#include <QString>
#include <QStringList>

namespace reading {

// What a language's sentences and words look like; one row per language in Languages.cpp. A
// language without a row is read and spoken all the same, with plain sentence rules.
struct LanguageRow {
    const char* code;          // the recognition data's name: "deu"
    bool ordinalDot;           // "3. Mai": one or two digits and a full stop are an ordinal
    const char* abbreviations; // lower case, without their full stop, separated by spaces
    const char* commonWords;   // short words every text of it is full of, lower case
};

class Languages {
public:
    // The folder of the recognition data: $TESSDATA_PREFIX, else the installed one.
    static QString DataFolder();
    // Languages whose data is a regular file there ("osd", orientation only, is not one); a
    // pipe, a device or a folder of that name is never opened.
    static QStringList Installed(const QString& folder);
    static bool HasData(const QString& folder, const QString& code);
    // The locale's language, then English, as far as installed; both, to be named as missing,
    // when neither is.
    static QStringList ForLocale(const QLocale& locale, const QStringList& installed);
    // BCP-47 for speech: "deu" -> "de", "chi_sim" -> "zh"; the code itself when unknown.
    static QString SpeechLanguage(const QString& code);
    // The language's row, or nullptr.
    static const LanguageRow* Row(const QString& code);
    // The language whose common words the text holds most of, among those given; empty when
    // none stands out.
    static QString OfWords(const QString& text, const QStringList& among);
};

} // namespace reading
