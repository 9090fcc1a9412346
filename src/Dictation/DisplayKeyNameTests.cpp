#include "Dictation/DisplayKeyName.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(DisplayKeyNameTest, ShowsModifiersAsTheKeysThatHoldThemOnThisDesktop)
{
    const std::pair<const char*, const char*> cases[] = {
        { "fn", "Right Ctrl" },
        { "globe", "Right Ctrl" },
        { "Fn", "Right Ctrl" },
        { "ctrl", "Ctrl" },
        { "control", "Ctrl" },
        { "opt", "Alt" },
        { "alt", "Alt" },
        { "cmd", "Super" },
        { "shift", "Shift" },
        { "caps", "Caps Lock" },
        { "caps lock", "Caps Lock" },
        { "ctrl+opt", "Ctrl+Alt" },
        { "fn + shift", "Right Ctrl+Shift" },
        { "opt+cmd", "Alt+Super" },
        { "ctrl+a", "Ctrl+a" },
        { "space", "space" },
        { "F13", "F13" },
        { "left-opt", "left-opt" },
        { "a", "a" },
        { "", "" },
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(displayKeyName(name), shown);
    }
}

} // namespace
} // namespace tessary
