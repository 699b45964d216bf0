#include "reading/Sentences.h"

#include <QSet>

#include <algorithm>

namespace reading {

namespace {

bool endsParagraph(const TextLine& line, const TextLine& next, int paragraphRight) {
    const QString text = line.text.trimmed();
    const QString nextText = next.text.trimmed();
    if (text.isEmpty() || nextText.isEmpty())
        return true;
    // A sentence broken off after a comma, or going on in lower case, goes on: a paragraph
    // never ends there, however short the line.
    if (text.endsWith(u'-') || text.endsWith(u',') || text.endsWith(u';') ||
        nextText.front().isLower())
        return false;
    const double charWidth = static_cast<double>(std::max(1, line.right - line.left)) /
                             std::max<qsizetype>(1, text.size());
    const qsizetype firstWord = nextText.indexOf(u' ');
    const qsizetype wordLength = firstWord < 0 ? nextText.size() : firstWord;
    return line.right + charWidth * static_cast<double>(wordLength + 1) < paragraphRight;
}

QString joined(const QString& sofar, const QString& line) {
    if (sofar.isEmpty())
        return line;
    // A word broken at the line's end loses its hyphen; a compound such as "Magen-" "Darm"
    // keeps it.
    if (sofar.size() >= 2 && sofar.endsWith(u'-') && sofar[sofar.size() - 2].isLetter() &&
        !line.isEmpty())
        return line[0].isLower() ? sofar.chopped(1) + line : sofar + line;
    return sofar + u' ' + line;
}

bool isAbbreviation(const QString& word) {
    static const QSet<QString> kWords = {
        QStringLiteral("dr"),   QStringLiteral("mr"),   QStringLiteral("mrs"),
        QStringLiteral("ms"),   QStringLiteral("prof"), QStringLiteral("st"),
        QStringLiteral("no"),   QStringLiteral("nr"),   QStringLiteral("tel"),
        QStringLiteral("ca"),   QStringLiteral("bzw"),  QStringLiteral("usw"),
        QStringLiteral("vgl"),  QStringLiteral("ggf"),  QStringLiteral("inkl"),
        QStringLiteral("evtl"), QStringLiteral("jr"),   QStringLiteral("sr"),
        QStringLiteral("vs"),   QStringLiteral("str"),  QStringLiteral("hr"),
        QStringLiteral("fr"),   QStringLiteral("abs"),  QStringLiteral("ref")};
    if (word.size() == 1 && word[0].isLetter())
        return true; // an initial, or part of "z. B."
    if (word.contains(u'.'))
        return true; // "e.g", "i.e", "u.a"
    return kWords.contains(word.toLower());
}

bool isOrdinal(const QString& word) {
    return !word.isEmpty() && word.size() <= 2 &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString Reflow(const QList<TextLine>& lines) {
    QStringList paragraphs;
    QString current;
    int paragraphRight = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const QString text = line.text.simplified();
        if (line.paragraphStart && !current.isEmpty()) {
            paragraphs.append(current);
            current.clear();
        }
        if (current.isEmpty()) {
            // The paragraph's right edge: its widest line up to the recogniser's next break.
            paragraphRight = line.right;
            for (qsizetype j = i + 1; j < lines.size() && !lines[j].paragraphStart; ++j)
                paragraphRight = std::max(paragraphRight, lines[j].right);
        }
        if (text.isEmpty())
            continue;
        current = joined(current, text);
        if (i + 1 < lines.size() && !lines[i + 1].paragraphStart &&
            endsParagraph(line, lines[i + 1], paragraphRight)) {
            paragraphs.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        paragraphs.append(current);
    return paragraphs.join(u'\n');
}

QList<Sentence> SplitSentences(const QString& text) {
    QList<Sentence> sentences;
    auto add = [&](qsizetype from, qsizetype to) {
        while (from < to && text[from].isSpace())
            ++from;
        while (to > from && text[to - 1].isSpace())
            --to;
        if (to > from)
            sentences.append({static_cast<int>(from), static_cast<int>(to - from)});
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            add(start, i);
            start = i + 1;
            continue;
        }
        if (c != u'.' && c != u'!' && c != u'?')
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && QStringLiteral("\"')]»“”’").contains(text[end]))
            ++end;
        if (end < text.size() && !text[end].isSpace())
            continue; // "1.5 mg", "e.g."
        qsizetype next = end;
        while (next < text.size() && text[next].isSpace() && text[next] != u'\n')
            ++next;
        if (next < text.size() && text[next].isLower())
            continue;
        if (c == u'.') {
            qsizetype wordStart = i;
            while (wordStart > start && !text[wordStart - 1].isSpace())
                --wordStart;
            const QString word = text.mid(wordStart, i - wordStart);
            if (isAbbreviation(word) || isOrdinal(word))
                continue;
        }
        add(start, end);
        start = end;
    }
    add(start, text.size());
    return sentences;
}

} // namespace reading
