#include "reading/Sentences.h"

#include "reading/Languages.h"

#include <algorithm>
#include <cstdlib>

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

bool isAbbreviation(const QString& word, const LanguageRow* row) {
    if (word.size() == 1 && word[0].isLetter())
        return true; // an initial, or part of "z. B."
    if (word.contains(u'.'))
        return true; // "e.g", "i.e", "u.a"
    if (row == nullptr)
        return false;
    const QString lower = word.toLower();
    for (const QString& abbreviation :
         QString::fromUtf8(row->abbreviations).split(u' ', Qt::SkipEmptyParts))
        if (abbreviation == lower)
            return true;
    return false;
}

bool isOrdinal(const QString& word, const LanguageRow* row) {
    return row != nullptr && row->ordinalDot && !word.isEmpty() && word.size() <= 2 &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// Where a long sentence may be cut: after a clause's mark, else after any space; the cut
// nearest the middle of what is left, so the parts come out of like length.
qsizetype cutPoint(const QString& text, qsizetype from, qsizetype to) {
    const qsizetype parts = (to - from + kLongestSentence - 1) / kLongestSentence;
    const qsizetype ideal = from + (to - from) / parts;
    qsizetype best = -1;
    qsizetype bestSpace = -1;
    for (qsizetype i = from + kLongestSentence / 4; i < to && i - from <= kLongestSentence; ++i) {
        if (!text[i].isSpace())
            continue;
        const QChar before = text[i - 1];
        const bool clause =
            before == u',' || before == u';' || before == u':' || before == u')' ||
            (i + 1 < to && text[i + 1] == u'\u2013') ||
            (i + 1 < to && text[i + 1] == u'-' && i + 2 < to && text[i + 2].isSpace());
        if (clause && (best < 0 || std::abs(i - ideal) < std::abs(best - ideal)))
            best = i;
        if (bestSpace < 0 || std::abs(i - ideal) < std::abs(bestSpace - ideal))
            bestSpace = i;
    }
    if (best >= 0)
        return best;
    if (bestSpace >= 0)
        return bestSpace;
    return from + kLongestSentence; // one "word" of hundreds of letters: cut anywhere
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

QList<Sentence> SplitSentences(const QString& text, const QString& language) {
    const LanguageRow* row = Languages::Row(language);
    QList<Sentence> sentences;
    auto add = [&](qsizetype from, qsizetype to) {
        for (;;) {
            while (from < to && text[from].isSpace())
                ++from;
            while (to > from && text[to - 1].isSpace())
                --to;
            if (to <= from)
                return;
            if (to - from <= kLongestSentence) {
                sentences.append({static_cast<int>(from), static_cast<int>(to - from)});
                return;
            }
            const qsizetype cut = cutPoint(text, from, to);
            qsizetype end = cut;
            while (end > from && text[end - 1].isSpace())
                --end;
            sentences.append({static_cast<int>(from), static_cast<int>(end - from)});
            from = cut;
        }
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
            if (isAbbreviation(word, row) || isOrdinal(word, row))
                continue;
        }
        add(start, end);
        start = end;
    }
    add(start, text.size());
    return sentences;
}

} // namespace reading
