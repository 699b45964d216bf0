// Profile texts with a value the settings reader would rebuild from serialised data, in every
// spelling the reader unescapes, against texts the viewer writes or a user may type.

#include "capture/ProfileValues.h"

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
        ProfileText{"InASectionOrAComment", "[@Variant(x)]\n; k=@Variant(x)\n# k=@Variant(x)\n",
                    false},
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
        // As large as a profile may be, nearly all of it lines without a value, the value at
        // the end still found. (Each line once looked for its '=' in all the rest of the
        // text: 2.4 s of start-up on a fast machine for this one; now one pass.)
        ProfileText{"ManyLinesWithoutAValue",
                    QByteArray(256 * 1024 - 20, '\n') + "[a]\nb=@Variant(x)\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
