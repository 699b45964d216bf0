// Profile texts with a value the settings reader would rebuild from serialised data, in every
// spelling the reader unescapes, against texts the viewer writes or a user may type; and the
// reader itself asked whether it rebuilds one from each text.

#include "capture/ProfileValues.h"
#include "tests/support/NestedLists.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct ProfileText {
    const char* name;
    QByteArray text;
    bool serialised;
};

class ProfileTexts : public ::testing::TestWithParam<ProfileText> {};

TEST_P(ProfileTexts, AreToldByWhatTheReaderWouldRebuild) {
    EXPECT_EQ(profile_values::holdsSerialisedValue(GetParam().text), GetParam().serialised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileTexts,
    ::testing::Values(
        // What the viewer writes, and text around the markers that is no marker.
        ProfileText{"TheViewersOwn",
                    "[velka]\nVideoDevice2=Magnifier\nFrameRate=166666\n[viewer]\nWidth=1000\n",
                    false},
        ProfileText{"ADeviceNameStartingWithAnAtIsWrittenDoubled",
                    "[velka]\nVideoDevice2=@@Variant(\\0\\0\\0\\x7f)\n", false},
        ProfileText{"TheMarkerInsideAName", "[velka]\nVideoDevice2=Camera @Variant(x)\n", false},
        ProfileText{"AByteArrayOrARectangle", "[a]\nb=@ByteArray(xyz)\nc=@Rect(1 2 3 4)\n", false},
        ProfileText{"InASectionOrAComment", "[@Variant(x)]\n; k=@Variant(x)\n", false},
        // A section's name in quotes runs over line ends: what looks like a key is in it.
        ProfileText{"InASectionNameOverALineEnd", "[a\"\nb=@Variant(x)\n\"]\n", false},
        // An unquoted ';' ends the line: the rest is a comment.
        ProfileText{"AfterASemicolon", "[a]\nb=x;k=@Variant(x)\n", false},
        ProfileText{"Empty", "", false},
        // Serialised values, however they are spelt.
        ProfileText{"Plain", "[velka]\nVideoDevice2=@Variant(\\0\\0\\0\\x7f)\n", true},
        ProfileText{"ADateTime", "[a]\nb=@DateTime(\\0\\0)\n", true},
        ProfileText{"WithoutASection", "k=@Variant(x)", true},
        ProfileText{"AfterSpaces", "[a]\nb =   \t@Variant(x)\n", true},
        ProfileText{"Quoted", "[a]\nb=\"@Variant(x)\"\n", true},
        ProfileText{"AListElement", "[a]\nb=one, two, @Variant(x)\n", true},
        ProfileText{"HexAt", "[a]\nb=\\x40Variant(x)\n", true},
        ProfileText{"HexAtInMoreDigits", "[a]\nb=\\x10040Variant(x)\n", true},
        ProfileText{"OctalAt", "[a]\nb=\\100Variant(x)\n", true},
        ProfileText{"EscapedLetters", "[a]\nb=@\\x56\\x61riant(x)\n", true},
        ProfileText{"OverALineContinuation", "[a]\nb=@Var\\\niant(x)\n", true},
        ProfileText{"WindowsLineEnds", "[a]\r\nb=@Var\\\r\niant(x)\r\n", true},
        // The reader ends a line at a lone carriage return too: a section, or a comment,
        // followed by a key in what looks like the same line. (The fuzzer's second find.)
        ProfileText{"AfterASectionAndACarriageReturn", "[a]\rb=@Variant(x)\n", true},
        ProfileText{"AfterACommentAndACarriageReturn", "[a]\n;c\rb=@Variant(x)\n", true},
        ProfileText{"AKeyWithANul", QByteArray("[a]\nx\0b=@Variant(x)\n", 20), true},
        ProfileText{"AnEmptyKey", "[a]\n=@Variant(x)\n", true},
        // Read as the reader cuts lines: '#' starts no comment, an escaped '=' or one in
        // quotes is part of the key, a quote runs over line ends; an escape it does not know
        // drops its character.
        ProfileText{"AKeyStartingWithAHash", "[a]\n#k=@Variant(x)\n", true},
        ProfileText{"AKeyWithAnEscapedEquals", "[a]\nk\\=x=@Variant(x)\n", true},
        ProfileText{"AQuotedKeyWithAnEquals", "[a]\n\"k=x\"=@Variant(x)\n", true},
        ProfileText{"AQuotedKeyOverALineEnd", "[a]\n\"x\n=y\"=@Variant(x)\n", true},
        ProfileText{"UnknownEscapesDropped", "[a]\nb=@\\qVar\\,iant(x)\n", true},
        // What once made every save fail: a list 13,000 deep behind a key the check missed.
        ProfileText{"ADeepNestingBehindAHash",
                    "[a]\n#k=@Variant(" + testsupport::nestedLists(13000) + ")\n", true},
        // As large as a profile may be, nearly all of it lines without a value, the value at
        // the end still found. (Each line once looked for its '=' in all the rest of the
        // text: 2.4 s of start-up on a fast machine for this one; now one pass.)
        ProfileText{"ManyLinesWithoutAValue",
                    QByteArray(256 * 1024 - 20, '\n') + "[a]\nb=@Variant(x)\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the reader rebuilds a number from the text: a value it took from serialised data.
bool readerRebuilds(const QByteArray& text) {
    static int serial = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p%1.ini").arg(++serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        if (value.typeId() == QMetaType::Int)
            return true;
        if (value.typeId() == QMetaType::QVariantList)
            for (const QVariant& element : value.toList())
                if (element.typeId() == QMetaType::Int)
                    return true;
    }
    return false;
}

// Each text with a serialised number where it says "(x)": the reader rebuilds it exactly
// where the check says it would.
TEST_P(ProfileTexts, AgreeWithTheReaderItself) {
    QByteArray text = GetParam().text;
    if (!text.contains("(x)") || text.size() > 64 * 1024)
        GTEST_SKIP() << "no marker to replace, or too deep to give the reader";
    text.replace("(x)", "(\\0\\0\\0\\x2\\0\\0\\0\\0{)");
    EXPECT_EQ(profile_values::holdsSerialisedValue(text), GetParam().serialised);
    const bool rebuilt = readerRebuilds(text);
    EXPECT_TRUE(!rebuilt || GetParam().serialised) << "the check misses what the reader takes";
    // A key without a name is rebuilt as the file is read, but never listed.
    if (!text.contains("\n=")) {
        EXPECT_EQ(rebuilt, GetParam().serialised);
    }
}

} // namespace
