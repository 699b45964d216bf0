// Recognised lines become paragraphs and sentences a voice can speak one at a time.

#include "reading/Sentences.h"

#include <gtest/gtest.h>

using namespace reading;

namespace {

QStringList sentencesOf(const QString& text) {
    QStringList out;
    for (const Sentence& s : SplitSentences(text))
        out.append(text.mid(s.start, s.length));
    return out;
}

} // namespace

TEST(Sentences, SplitsAtFullStopsButNotAtAbbreviationsOrdinalsAndNumbers) {
    struct Case {
        const char* text;
        QStringList sentences;
    };
    const Case cases[] = {
        {"It rained. We stayed in!", {"It rained.", "We stayed in!"}},
        {"Dr. Patel came on 9 March. He left.", {"Dr. Patel came on 9 March.", "He left."}},
        {"Take 1.5 mg daily. Not more.", {"Take 1.5 mg daily.", "Not more."}},
        {"Nehmen Sie z. B. morgens eine. Danach nichts.",
         {"Nehmen Sie z. B. morgens eine.", "Danach nichts."}},
        {"Stand: 3. Mai 2026. Gut?", {"Stand: 3. Mai 2026.", "Gut?"}},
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
        EXPECT_EQ(sentencesOf(QString::fromUtf8(c.text)), c.sentences) << c.text;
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
