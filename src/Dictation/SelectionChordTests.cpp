#include "Dictation/ModifierFlagNames.h"
#include "Dictation/SelectionChord.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using platform::KeyEvent;
using platform::ModifierFlags;

using namespace modifier_names;

KeyEvent flagsChanged(std::uint16_t keyCode, ModifierFlags flags)
{
    return { KeyEvent::Kind::flagsChanged, keyCode, flags };
}

TEST(SelectionChordTest, PressesTheNamedChordOnlyWithItsKeysAndFlags)
{
    struct Case {
        const char* chord;
        std::uint16_t keyCode;
        ModifierFlags flags;
        bool pressed;
    };
    const Case cases[] = {
        { "left-opt", 58, opt, true },
        { "left-opt", 58, opt | caps, true },
        { "left-opt", 61, opt, false },
        { "left-opt", 58, opt | shift, false },
        { "left-opt", 58, opt | fn, false },
        { "left-opt", 58, ModifierFlags(), false },
        { "right-opt", 61, opt, true },
        { "right-opt", 58, opt, false },
        { "ctrl+opt", 59, ctrl | opt, true },
        { "ctrl+opt", 62, ctrl | opt, true },
        { "ctrl+opt", 58, ctrl | opt, true },
        { "ctrl+opt", 61, ctrl | opt, true },
        { "ctrl+opt", 55, ctrl | opt, false },
        { "ctrl+opt", 58, opt, false },
        { "ctrl+opt", 58, ctrl | opt | cmd, false },
        { "cmd+opt", 55, opt | cmd, true },
        { "cmd+opt", 54, opt | cmd, true },
        { "cmd+opt", 61, opt | cmd, true },
        { "cmd+opt", 59, opt | cmd, false },
        { "cmd+opt", 58, opt | cmd | ctrl, false },
        { "opt+cmd", 58, opt | cmd, false },
        { "other", 58, opt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chord) + " " + std::to_string(c.keyCode));
        EXPECT_EQ(SelectionChord::isPress(flagsChanged(c.keyCode, c.flags), c.chord), c.pressed);
    }
}

TEST(SelectionChordTest, CountsAChordReleasedWhenItsFlagsAreNoLongerAllDown)
{
    EXPECT_FALSE(SelectionChord::isReleased(opt | shift, "left-opt"));
    EXPECT_TRUE(SelectionChord::isReleased(shift, "right-opt"));
    EXPECT_TRUE(SelectionChord::isReleased(opt, "ctrl+opt"));
    EXPECT_FALSE(SelectionChord::isReleased(ctrl | opt, "ctrl+opt"));
    EXPECT_TRUE(SelectionChord::isReleased(cmd, "cmd+opt"));
    EXPECT_FALSE(SelectionChord::isReleased(cmd | opt | shift, "cmd+opt"));
}

TEST(SelectionChordTest, KeepsOnlyTheFixedNames)
{
    for (const auto name : SelectionChord::names)
        EXPECT_EQ(SelectionChord::normalized(name), name);
    EXPECT_EQ(SelectionChord::normalized("opt+cmd"), "left-opt");
    EXPECT_EQ(SelectionChord::normalized("Right-Opt"), "left-opt");
    EXPECT_EQ(SelectionChord::normalized(""), "left-opt");
}

} // namespace
} // namespace tessary
