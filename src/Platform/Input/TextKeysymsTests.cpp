#include "Platform/Input/TextKeysyms.h"

#include <gmock/gmock.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

using ::testing::ElementsAreArray;

struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> keysyms;
};

class TextKeysymsTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(TextKeysymsTest, TypesEachCharacterAsOneKey)
{
    EXPECT_THAT(keysymsForText(GetParam().text), ElementsAreArray(GetParam().keysyms));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextKeysymsTest,
    ::testing::Values(TextCase { "ascii", "aB ", { XKB_KEY_a, XKB_KEY_B, XKB_KEY_space } },
        TextCase { "latin1UsesLegacyKeysyms", "\u00FC\u00DF", { XKB_KEY_udiaeresis, XKB_KEY_ssharp } },
        TextCase { "cyrillicUsesLegacyKeysyms", "\u0444", { XKB_KEY_Cyrillic_ef } },
        TextCase { "emojiOutsideTheBasicPlane", "\U0001F44B", { 0x0101F44B } },
        TextCase {
            "zwjSequenceKeyByKey", "\U0001F469\u200D\U0001F4BB", { 0x0101F469, 0x0100200D, 0x0101F4BB } },
        TextCase { "combiningMarkKeyByKey", "e\u0301", { XKB_KEY_e, 0x01000301 } },
        TextCase { "lineFeed", "a\nb", { XKB_KEY_a, XKB_KEY_Return, XKB_KEY_b } },
        TextCase { "crlfIsOneReturn", "a\r\nb", { XKB_KEY_a, XKB_KEY_Return, XKB_KEY_b } },
        TextCase { "twoCarriageReturns", "\r\r", { XKB_KEY_Return, XKB_KEY_Return } },
        TextCase { "lfCrIsTwoReturns", "\n\r", { XKB_KEY_Return, XKB_KEY_Return } },
        TextCase { "otherLineBreaks", "\v\f\u0085\u2028\u2029",
            { XKB_KEY_Return, XKB_KEY_Return, XKB_KEY_Return, XKB_KEY_Return, XKB_KEY_Return } },
        TextCase { "tab", "\t", { XKB_KEY_Tab } },
        TextCase { "controlCharactersAreNotTyped",
            std::string("a\x08\x1b\x7f", 4) + std::string(1, '\0') + "b", { XKB_KEY_a, XKB_KEY_b } },
        TextCase { "invalidUtf8TypesReplacement", "a\xC3", { XKB_KEY_a, 0x0100FFFD } },
        TextCase { "empty", "", {} }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary::platform
