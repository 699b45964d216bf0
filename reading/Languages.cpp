#include "reading/Languages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <array>

namespace reading {

namespace {

// Adding a language for reading is installing its data (tesseract-ocr-XXX) and, for its own
// abbreviations and telling words, one row here.
constexpr std::array kRows = {
    LanguageRow{"eng", false, "dr mr mrs ms prof st no jr sr vs ref tel ca approx dept etc",
                "the and of to is you for that with on are it was we be this from at by your "
                "will or not have"},
    LanguageRow{"deu", true,
                "dr prof st nr tel ca bzw usw vgl ggf inkl evtl str hr fr abs bzgl zzgl",
                "der die das und ist nicht sie mit für von den dem ein eine auf bei zu im sind "
                "wird oder auch sich wenn"},
};

QStringList words(const char* list) {
    return QString::fromUtf8(list).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString Languages::DataFolder() {
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    for (const char* folder : {TAVELIN_TESSERACT_PREFIX "/share/tesseract-ocr/5/tessdata",
                               TAVELIN_TESSERACT_PREFIX "/share/tesseract-ocr/4.00/tessdata",
                               TAVELIN_TESSERACT_PREFIX "/share/tessdata"})
        if (QFileInfo(QString::fromUtf8(folder)).isDir())
            return QString::fromUtf8(folder);
    return QStringLiteral(TAVELIN_TESSERACT_PREFIX "/share/tesseract-ocr/5/tessdata");
}

bool Languages::HasData(const QString& folder, const QString& code) {
    // isFile() follows a link to what it names: a link to a pipe is no data either.
    return QFileInfo(folder + u'/' + code + QStringLiteral(".traineddata")).isFile();
}

QStringList Languages::Installed(const QString& folder) {
    QStringList codes;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString code = file.chopped(static_cast<qsizetype>(sizeof(".traineddata") - 1));
        if (code != QLatin1String("osd") && code != QLatin1String("equ") && HasData(folder, code))
            codes.append(code);
    }
    return codes;
}

QStringList Languages::ForLocale(const QLocale& locale, const QStringList& installed) {
    QStringList wanted;
    // The recognition data is named by the three-letter ISO 639 code ("deu", "fra", "nld").
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) {
        const QString own = QLocale::languageToCode(locale.language(), QLocale::ISO639Part3);
        if (!own.isEmpty())
            wanted.append(own);
    }
    if (!wanted.contains(QLatin1String("eng")))
        wanted.append(QStringLiteral("eng"));
    QStringList found;
    for (const QString& code : wanted)
        if (installed.contains(code))
            found.append(code);
    return found.isEmpty() ? wanted : found;
}

QString Languages::SpeechLanguage(const QString& code) {
    const QString base = code.section(u'_', 0, 0);
    const QLocale::Language language = QLocale::codeToLanguage(base);
    if (language == QLocale::AnyLanguage)
        return code;
    const QString twoLetters = QLocale::languageToCode(language, QLocale::ISO639Part1);
    return twoLetters.isEmpty() ? base : twoLetters;
}

const LanguageRow* Languages::Row(const QString& code) {
    for (const LanguageRow& row : kRows)
        if (code == QLatin1String(row.code))
            return &row;
    return nullptr;
}

QString Languages::OfWords(const QString& text, const QStringList& among) {
    // With several languages loaded the engine often reads one language's words with the
    // other's model; the short words every text is full of tell them apart far better.
    QHash<QString, int> counts;
    QHash<QString, QSet<QString>> lists;
    for (const QString& code : among)
        if (const LanguageRow* row = Row(code)) {
            const QStringList list = words(row->commonWords);
            lists.insert(code, QSet<QString>(list.begin(), list.end()));
        }
    if (lists.size() < 2)
        return {};
    static const QRegularExpression kNotWord(QStringLiteral("\\W+"));
    for (const QString& word : text.toLower().split(kNotWord, Qt::SkipEmptyParts))
        for (auto it = lists.cbegin(); it != lists.cend(); ++it)
            if (it.value().contains(word))
                ++counts[it.key()];
    QString best;
    int most = 0;
    bool tie = false;
    for (const QString& code : among) {
        const int n = counts.value(code);
        if (n > most) {
            most = n;
            best = code;
            tie = false;
        } else if (n == most && n > 0) {
            tie = true;
        }
    }
    return tie ? QString() : best;
}

} // namespace reading
