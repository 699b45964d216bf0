#pragma once
// Recognised lines turned into text to read: the lines of a paragraph joined, a word broken
// at a line's end mended, and the text cut into the sentences a voice speaks one at a time.

#include <QList>
#include <QString>

namespace reading {

struct Sentence {
    int start = 0;
    int length = 0;
};

// One recognised line with its horizontal extent in the picture.
struct TextLine {
    QString text;
    int left = 0;
    int right = 0;
    bool paragraphStart = false; // the recogniser saw a new paragraph or block begin here
};

// Paragraphs separated by '\n'. A line ends its paragraph where the recogniser says so, and
// where it stops short: where the next line's first word would still have fitted, as after a
// heading, a form's line or a signature.
QString Reflow(const QList<TextLine>& lines);

// Ranges of text, in order, each trimmed; a paragraph always ends a sentence. Not cut after
// an abbreviation of the language (its code: "eng", "deu"), an initial ("z. B.", "T. Brennan"),
// an ordinal where the language writes them so ("3. Mai") or before a word in lower case. A
// sentence longer than kLongestSentence is cut at its clauses, else between words, so that a
// voice never speaks a page in one breath.
QList<Sentence> SplitSentences(const QString& text, const QString& language = QString());

constexpr int kLongestSentence = 300;

} // namespace reading
