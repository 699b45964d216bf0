// Recognised lines become paragraphs and sentences a voice can speak one at a time.

#include "reading/Sentences.h"

#include <gtest/gtest.h>

using namespace reading;

namespace {

QStringList sentencesOf(const QString& text, const QString& language = QStringLiteral("eng")) {
    QStringList out;
    for (const Sentence& s : SplitSentences(text, language))
        out.append(text.mid(s.start, s.length));
    return out;
}

} // namespace

TEST(Sentences, SplitsAtFullStopsButNotAtAbbreviationsOrdinalsAndNumbers) {
    struct Case {
        const char* text;
        QStringList sentences;
        const char* language = "eng";
    };
    const Case cases[] = {
        {"It rained. We stayed in!", {"It rained.", "We stayed in!"}},
        {"Dr. Patel came on 9 March. He left.", {"Dr. Patel came on 9 March.", "He left."}},
        {"Take 1.5 mg daily. Not more.", {"Take 1.5 mg daily.", "Not more."}},
        {"Nehmen Sie z. B. morgens eine. Danach nichts.",
         {"Nehmen Sie z. B. morgens eine.", "Danach nichts."},
         "deu"},
        {"Stand: 3. Mai 2026. Gut?", {"Stand: 3. Mai 2026.", "Gut?"}, "deu"},
        // Ordinals written with a full stop are German; in English the number ends the
        // sentence.
        {"We sold 12. Then we stopped.", {"We sold 12.", "Then we stopped."}},
        {"Sie kam am 12. Dezember. Dann ging sie.",
         {"Sie kam am 12. Dezember.", "Dann ging sie."},
         "deu"},
        // Each language's own abbreviations.
        {"Mr. Smith rang. Call him.", {"Mr. Smith rang.", "Call him."}},
        {"Rot bzw. Grün. Mehr nicht.", {"Rot bzw. Grün.", "Mehr nicht."}, "deu"},
        {"Bring tea, etc. And cake.", {"Bring tea, etc. And cake."}},
        // A language without a row of its own: plain rules, still no cut after an initial.
        {"J. Dupont est venu. Il est parti.", {"J. Dupont est venu.", "Il est parti."}, "fra"},
        {"Send it, e.g. by post. Thanks.", {"Send it, e.g. by post.", "Thanks."}},
        {"Signed T. Brennan. Done.", {"Signed T. Brennan.", "Done."}},
        {"He said \"Stop.\" Then he went.", {"He said \"Stop.\"", "Then he went."}},
        {"It ended in 1999. Then came more.", {"It ended in 1999.", "Then came more."}},
        {"Heading\nSurname: Brennan\nFirst name: Thomas",
         {"Heading", "Surname: Brennan", "First name: Thomas"}},
        {"No stop at the end", {"No stop at the end"}},
        {"  \n \n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sentencesOf(QString::fromUtf8(c.text), QString::fromLatin1(c.language)),
                  c.sentences)
            << c.text << " in " << c.language;
}

TEST(Sentences, ARunOnPageIsCutForSpeechAtClausesElseBetweenWords) {
    // A page of tiny words read as one "sentence" of thousands of characters would be spoken
    // in one breath that no key can step through.
    QString clauses;
    QString words;
    for (int i = 0; clauses.size() < 6000; ++i) {
        clauses += QStringLiteral("the river rose over the meadow by the mill %1, ").arg(i);
        words += QStringLiteral("word%1 ").arg(i);
    }
    while (words.size() < 6000)
        words += QStringLiteral("more ");
    const QString noSpace(1000, u'x');
    struct Case {
        QString text;
        bool atClauses;
    };
    for (const Case& c : {Case{clauses, true}, Case{words, false}, Case{noSpace, false}}) {
        const QList<Sentence> parts = SplitSentences(c.text, QStringLiteral("eng"));
        ASSERT_GT(parts.size(), c.text.size() / kLongestSentence - 1);
        QString again;
        int end = 0;
        for (const Sentence& s : parts) {
            EXPECT_LE(s.length, kLongestSentence);
            EXPECT_GE(s.length, kLongestSentence / 5) << "no scraps of a word or two";
            EXPECT_GE(s.start, end);
            const QString part = c.text.mid(s.start, s.length);
            if (c.atClauses && s.start + s.length < c.text.trimmed().size()) {
                EXPECT_TRUE(part.endsWith(u',')) << qPrintable(part);
            }
            // Between words: every part is whole words of the text.
            if (c.text != noSpace) {
                EXPECT_TRUE(s.start == 0 || c.text[s.start - 1].isSpace());
                EXPECT_TRUE(s.start + s.length == c.text.size() ||
                            c.text[s.start + s.length].isSpace());
            }
            again += part + (c.text == noSpace ? QString() : QStringLiteral(" "));
            end = s.start + s.length;
        }
        EXPECT_EQ(again.simplified(), c.text.simplified());
    }
    // A long sentence with its own full stop stays whole up to the limit.
    const QString within = QString(QStringLiteral("word ")).repeated(55) + u'.';
    EXPECT_EQ(SplitSentences(within, QStringLiteral("eng")).size(), 1);
}

TEST(Sentences, RangesCoverEveryWordInOrder) {
    const QString text = QStringLiteral("One. Two words here.\nA heading\nLast one? Yes.");
    QString words;
    int last = -1;
    for (const Sentence& s : SplitSentences(text)) {
        EXPECT_GT(s.start, last);
        last = s.start + s.length - 1;
        words += text.mid(s.start, s.length) + u' ';
    }
    EXPECT_EQ(words.simplified(), QString(text).replace(u'\n', u' ').simplified());
}

TEST(Reflow, JoinsParagraphLinesAndMendsBrokenWords) {
    // Lines of about 40 characters, 10 pixels each; the paragraph reaches x = 400.
    const QList<TextLine> lines = {
        {QStringLiteral("The beans climbed past the fence and the"), 0, 400, true},
        {QStringLiteral("apples were small but sweet, the pear tre-"), 0, 395, false},
        {QStringLiteral("e gave more fruit than the whole street"), 0, 390, false},
        {QStringLiteral("could eat. Die Magen-"), 0, 210, false},
        {QStringLiteral("Darm-Beschwerden sind selten."), 0, 290, false},
    };
    EXPECT_EQ(Reflow(lines),
              QStringLiteral("The beans climbed past the fence and the apples were small but "
                             "sweet, the pear tree gave more fruit than the whole street could "
                             "eat. Die Magen-Darm-Beschwerden sind selten."));
}

TEST(Reflow, AShortLineEndsItsParagraph) {
    // A form read as one block: each line stops where the next line's first word would fit.
    const QList<TextLine> lines = {
        {QStringLiteral("Please complete this form in capital letters."), 0, 450, true},
        {QStringLiteral("Surname: Brennan"), 0, 160, true},
        {QStringLiteral("First name: Thomas"), 0, 180, false},
        {QStringLiteral("Date of birth: 17 June 1948"), 0, 270, false},
    };
    EXPECT_EQ(Reflow(lines), QStringLiteral("Please complete this form in capital letters.\n"
                                            "Surname: Brennan\nFirst name: Thomas\n"
                                            "Date of birth: 17 June 1948"));
    // A ragged line that wrapped because its next word did not fit stays joined.
    const QList<TextLine> ragged = {
        {QStringLiteral("We have now used the real reading to"), 0, 360, true},
        {QStringLiteral("correct your account today."), 0, 270, false},
    };
    EXPECT_EQ(Reflow(ragged),
              QStringLiteral("We have now used the real reading to correct your account today."));
    // Short, but the sentence goes on: after a comma, or in lower case.
    const QList<TextLine> goingOn = {
        {QStringLiteral("please call us between 8 am and 6 pm,"), 0, 300, true},
        {QStringLiteral("Monday to Friday. You can also send us your"), 0, 450, false},
        {QStringLiteral("reading"), 0, 70, false},
        {QStringLiteral("each month."), 0, 110, false},
    };
    EXPECT_EQ(Reflow(goingOn), QStringLiteral("please call us between 8 am and 6 pm, Monday to "
                                              "Friday. You can also send us your reading each "
                                              "month."));
}
