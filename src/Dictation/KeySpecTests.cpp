#include "Dictation/KeyCodes.h"
#include "Dictation/KeySpec.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/ModifierFlagNames.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"

#include <gtest/gtest.h>

#include <set>

namespace tessary {
namespace {

using platform::CharacterMap;
using platform::ModifierFlags;

using namespace modifier_names;

// The US layout: the ANSI letters and digits and a few punctuation keys.
CharacterMap usLayout()
{
    CharacterMap map(KeyCodes::ansiLetters.begin(), KeyCodes::ansiLetters.end());
    map.insert({ { U';', 41 }, { U'\'', 39 }, { U',', 43 }, { U'.', 47 }, { U'/', 44 } });
    return map;
}

// A French layout: a and q, z and w swap places; the number row types symbols and accented letters.
CharacterMap frenchLayout()
{
    auto map = usLayout();
    map[U'a'] = 12;
    map[U'q'] = 0;
    map[U'z'] = 13;
    map[U'w'] = 6;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
        map.erase(digit);
    map.insert({ { U'&', 18 }, { U'\u00e9', 19 }, { U'"', 20 }, { U'\u00e8', 26 }, { U'\u00e0', 29 } });
    return map;
}

// A Russian layout: Cyrillic letters on the letter keys, no Latin letters and, here, no digits either.
CharacterMap cyrillicLayout()
{
    return { { U'\u0439', 12 }, { U'\u0446', 13 }, { U'\u0443', 14 }, { U'\u043a', 15 }, { U'\u0444', 0 },
        { U'\u044b', 1 }, { U'\u0432', 2 }, { U'\u0430', 3 } };
}

// Every case runs with the US layout in the cache.
class KeySpecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source->setMap(usLayout());
        KeyboardLayout::setSource(source);
    }
    void TearDown() override { KeyboardLayout::setSource(nullptr); }

    std::shared_ptr<platform::FakeKeyboardLayoutSource> source
        = std::make_shared<platform::FakeKeyboardLayoutSource>();
};

struct ParseCase {
    const char* name;
    std::optional<KeySpec> expected;
};

TEST_F(KeySpecTest, ParsesStoredNames)
{
    const ParseCase cases[] = {
        { "fn", KeySpec::modifier(fn) },
        { "  Fn ", KeySpec::modifier(fn) },
        { "\tGLOBE\n", KeySpec::modifier(fn) },
        { "function", KeySpec::modifier(fn) },
        { "alt", KeySpec::modifier(opt) },
        { "Option", KeySpec::modifier(opt) },
        { "control", KeySpec::modifier(ctrl) },
        { "command", KeySpec::modifier(cmd) },
        { "FN+Shift", KeySpec::modifier(fn | shift) },
        { "shift + ctrl", KeySpec::modifier(shift | ctrl) },
        { "ctrl+opt+cmd", KeySpec::modifier(ctrl | opt | cmd) },
        { "fn+globe", std::nullopt },
        { "fn+fn", std::nullopt },
        { "ctrl+", std::nullopt },
        { "+shift", std::nullopt },
        { "ctrl++opt", std::nullopt },
        { "ctrl+a", std::nullopt },
        { "caps lock", KeySpec::modifier(caps) },
        { "capslock", KeySpec::modifier(caps) },
        { "caps", KeySpec::modifier(caps) },
        { "caps lock+shift", KeySpec::modifier(caps | shift) },
        { "space", KeySpec::character(49) },
        { "Spacebar", KeySpec::character(49) },
        { "esc", KeySpec::character(53) },
        { "Enter", KeySpec::character(36) },
        { "return", KeySpec::character(36) },
        { "tab", KeySpec::character(48) },
        { "backspace", KeySpec::character(51) },
        { "delete", KeySpec::character(51) },
        { "\u2190", KeySpec::character(123) },
        { "right", KeySpec::character(124) },
        { "\u2193", KeySpec::character(125) },
        { "\u2191", KeySpec::character(126) },
        { "F13", KeySpec::character(105) },
        { "f1", KeySpec::character(122) },
        { "f15", KeySpec::character(113) },
        { "f16", std::nullopt },
        { "q", KeySpec::character(12) },
        { "Q", KeySpec::character(12) },
        { "0", KeySpec::character(29) },
        { ";", KeySpec::character(41) },
        { "\u00e9", std::nullopt },
        { "ab", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeySpec::parse(c.name), c.expected);
    }
}

TEST_F(KeySpecTest, ParsesCharactersOnTheGivenLayout)
{
    const auto french = frenchLayout();
    EXPECT_EQ(KeySpec::parse("a", &french), KeySpec::character(12));
    EXPECT_EQ(KeySpec::parse("A", &french), KeySpec::character(12));
    EXPECT_EQ(KeySpec::parse("\u00c9", &french), KeySpec::character(19));
    // An "e" followed by a combining acute accent is the same character.
    EXPECT_EQ(KeySpec::parse("e\u0301", &french), KeySpec::character(19));
    EXPECT_EQ(KeySpec::parse("1", &french), KeySpec::character(18));
    EXPECT_EQ(KeySpec::parse("a"), KeySpec::character(0));
}

TEST_F(KeySpecTest, ParsesCharactersOnTheCachedLayoutOfTheSelectedSource)
{
    EXPECT_EQ(KeySpec::parse("a"), KeySpec::character(0));
    source->setMap(frenchLayout());
    EXPECT_EQ(KeySpec::parse("a"), KeySpec::character(0));
    KeyboardLayout::reset();
    EXPECT_EQ(KeySpec::parse("a"), KeySpec::character(12));
    EXPECT_EQ(KeySpec::parse("\u00e9"), KeySpec::character(19));
}

struct CodeCase {
    char32_t character;
    std::optional<std::uint16_t> us;
    std::optional<std::uint16_t> empty;
    std::optional<std::uint16_t> cyrillic;
};

TEST(KeyCodesTest, LooksCharactersUpOnTheLayoutThenTheAnsiTable)
{
    const auto us = usLayout();
    const CharacterMap empty;
    const auto cyrillic = cyrillicLayout();
    const CodeCase cases[] = {
        { U'a', 0, 0, 0 },
        { U'Q', 12, 12, 12 },
        { U'm', 46, 46, 46 },
        { U'1', 18, 18, 18 },
        { U'0', 29, 29, 29 },
        { U'\u0439', std::nullopt, std::nullopt, 12 },
        { U'\u0419', std::nullopt, std::nullopt, 12 },
        { U';', 41, std::nullopt, std::nullopt },
        { U'\u00e9', std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
        EXPECT_EQ(KeyCodes::code(c.character, &us), c.us);
        EXPECT_EQ(KeyCodes::code(c.character, &empty), c.empty);
        EXPECT_EQ(KeyCodes::code(c.character, nullptr), c.empty);
        EXPECT_EQ(KeyCodes::code(c.character, &cyrillic), c.cyrillic);
    }
}

TEST(KeyCodesTest, HoldsEveryAnsiLetterAndDigitOnItsOwnKey)
{
    ASSERT_EQ(KeyCodes::ansiLetters.size(), 36u);
    std::set<std::uint16_t> codes;
    for (const auto& [character, code] : KeyCodes::ansiLetters)
        codes.insert(code);
    EXPECT_EQ(codes.size(), 36u);
    EXPECT_EQ(KeyCodes::ansiLetters.at(U's'), 1);
    EXPECT_EQ(KeyCodes::ansiLetters.at(U'z'), 6);
    EXPECT_EQ(KeyCodes::ansiLetters.at(U'w'), 13);
    EXPECT_EQ(KeyCodes::ansiLetters.at(U'o'), 31);
    EXPECT_EQ(KeyCodes::functionKeys.size(), 15u);
}

TEST(KeySpecModifierFlagTest, NamesOneFlagEach)
{
    const std::pair<const char*, std::optional<ModifierFlags>> cases[] = {
        { "fn", fn },
        { "globe", fn },
        { "function", fn },
        { "opt", opt },
        { "option", opt },
        { "alt", opt },
        { "ctrl", ctrl },
        { "control", ctrl },
        { "cmd", cmd },
        { "command", cmd },
        { "shift", shift },
        { "caps", caps },
        { "capslock", caps },
        { "caps lock", caps },
        { "super", std::nullopt },
        { "Fn", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [name, flag] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeySpec::modifierFlag(name), flag);
    }
}

TEST(KeySpecCanonicalNameTest, NamesFlagsInTheFixedOrder)
{
    const std::pair<ModifierFlags, const char*> cases[] = {
        { ctrl | opt, "ctrl+opt" },
        { cmd | opt, "opt+cmd" },
        { shift | fn, "fn+shift" },
        { caps | shift | cmd | opt | ctrl | fn, "fn+ctrl+opt+cmd+shift+caps" },
        { opt, "opt" },
        { ModifierFlags(), "" },
    };
    for (const auto& [flags, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeySpec::canonicalName(flags), name);
    }
}

TEST(KeySpecCanonicalNameTest, NamesParseBackToTheirFlags)
{
    for (const auto flags : { ctrl | opt, cmd | opt, fn | shift | caps, ctrl | cmd | shift })
        EXPECT_EQ(KeySpec::parse(KeySpec::canonicalName(flags)), KeySpec::modifier(flags));
}

} // namespace
} // namespace tessary
