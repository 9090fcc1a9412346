#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using unicode::fromUtf8;
using unicode::toUtf8;

std::vector<std::string> characters(std::string_view text)
{
    const CharacterString string(fromUtf8(text));
    std::vector<std::string> result;
    for (std::int32_t i = 0; i < string.size(); ++i) {
        result.push_back(toUtf8(string.character(i)));
    }
    return result;
}

TEST(CharacterString, SplitsIntoUserPerceivedCharacters)
{
    EXPECT_THAT(characters(""), testing::IsEmpty());
    EXPECT_THAT(characters("a\r\nb"), testing::ElementsAre("a", "\r\n", "b"));
    EXPECT_THAT(characters("\n\r"), testing::ElementsAre("\n", "\r"));
    EXPECT_THAT(characters("e\xCC\x81x"), testing::ElementsAre("e\xCC\x81", "x"));
    // A family joined by zero-width joiners and a flag are one character each.
    EXPECT_THAT(characters("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7!\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA"),
        testing::ElementsAre(
            "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "!", "\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA"));
}

TEST(CharacterString, MapsPositionsToUtf16Offsets)
{
    const CharacterString text(fromUtf8("a\xF0\x9F\x98\x80"
                                        "e\xCC\x81"
                                        "b"));
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(text.offset(1), 1);
    EXPECT_EQ(text.offset(2), 3);
    EXPECT_EQ(text.offset(3), 5);
    EXPECT_EQ(text.offset(4), 6);
    EXPECT_EQ(text.firstCodePoint(2), U'e');
}

TEST(CharacterString, FindsOnlyWholeCharacters)
{
    const CharacterString text(fromUtf8(" de\xCC\x81 de "));
    EXPECT_EQ(text.find(u" de", 0), 4) << "the first ' de' ends inside the character e with its accent";
    EXPECT_EQ(text.find(u"de ", 0), 5);
    EXPECT_EQ(text.find(u"xyz", 0), -1);
    EXPECT_EQ(text.find(u"", 0), -1);
}

TEST(UnicodeText, MapsCaseWithTheFullMappingsOfNoLocale)
{
    EXPECT_EQ(toUtf8(unicode::uppercased(fromUtf8("straße"))), "STRASSE");
    EXPECT_EQ(toUtf8(unicode::lowercased(fromUtf8("ÀIÉ"))), "àié");
    EXPECT_EQ(toUtf8(unicode::lowercased(fromUtf8("ΟΔΟΣ"))), "οδος");
    EXPECT_EQ(toUtf8(unicode::caseFolded(fromUtf8("Straße"))), "strasse");
}

TEST(UnicodeText, ComposesAndFoldsDiacritics)
{
    EXPECT_EQ(toUtf8(unicode::composed(fromUtf8("cafe\xCC\x81"))), "café");
    EXPECT_EQ(toUtf8(unicode::withoutDiacritics(fromUtf8("Ça Ñandú café"))), "Ca Nandu cafe");
    EXPECT_EQ(toUtf8(unicode::withoutDiacritics(fromUtf8("straße"))), "straße");
    EXPECT_EQ(unicode::composed(fromUtf8("cafe\xCC\x81")), unicode::composed(fromUtf8("café")));
    EXPECT_EQ(toUtf8(fromUtf8("a\xFF"
                              "b")),
        "a\xEF\xBF\xBD"
        "b")
        << "invalid UTF-8 becomes U+FFFD";
}

struct ClassCase {
    UChar32 c;
    bool letter;
    bool number;
    bool whitespace;
    bool horizontal;
    bool lineBreak;
    bool upper;
};

TEST(CharacterClass, ClassifiesByUnicodeProperties)
{
    const ClassCase cases[] = {
        { U'a', true, false, false, false, false, false },
        { U'Ä', true, false, false, false, false, true },
        { U'ß', true, false, false, false, false, false },
        { U'中', true, false, false, false, false, false },
        { U'7', false, true, false, false, false, false },
        { U'٣', false, true, false, false, false, false },
        { U'½', false, true, false, false, false, false },
        { U'Ⅻ', true, true, false, false, false, true },
        { U' ', false, false, true, true, false, false },
        { U'\t', false, false, true, true, false, false },
        { 0x00A0, false, false, true, true, false, false },
        { 0x3000, false, false, true, true, false, false },
        { U'\n', false, false, true, false, true, false },
        { U'\r', false, false, true, false, true, false },
        { 0x000B, false, false, true, false, true, false },
        { 0x000C, false, false, true, false, true, false },
        { 0x0085, false, false, true, false, true, false },
        { 0x2028, false, false, true, false, true, false },
        { 0x2029, false, false, true, false, true, false },
        { U'-', false, false, false, false, false, false },
        { U'_', false, false, false, false, false, false },
        { 0x0301, false, false, false, false, false, false },
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.c);
        EXPECT_EQ(unicode::isLetter(c.c), c.letter);
        EXPECT_EQ(unicode::isNumber(c.c), c.number);
        EXPECT_EQ(unicode::isWhitespace(c.c), c.whitespace);
        EXPECT_EQ(unicode::isHorizontalWhitespace(c.c), c.horizontal);
        EXPECT_EQ(unicode::isLineBreak(c.c), c.lineBreak);
        EXPECT_EQ(unicode::isUppercase(c.c), c.upper);
    }
}

} // namespace
} // namespace wordmere
