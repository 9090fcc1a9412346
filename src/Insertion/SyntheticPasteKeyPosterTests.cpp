#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary {
namespace {

using Event = platform::FakeSyntheticKeyboard::Event;

TEST(SyntheticPasteKeyPosterTests, PostsControlVOrControlShiftVForTerminals)
{
    platform::FakeSyntheticKeyboard keyboard;
    SyntheticPasteKeyPoster poster(keyboard);
    ASSERT_TRUE(poster.postPaste(false));
    ASSERT_TRUE(poster.postPaste(true));

    platform::KeyChord paste { XKB_KEY_v, {} };
    paste.modifiers.control = true;
    platform::KeyChord terminalPaste = paste;
    terminalPaste.modifiers.shift = true;
    const std::vector<Event> expected {
        { Event::Kind::keyDown, paste, {}, 1 },
        { Event::Kind::keyUp, paste, {}, 1 },
        { Event::Kind::keyDown, terminalPaste, {}, 2 },
        { Event::Kind::keyUp, terminalPaste, {}, 2 },
    };
    EXPECT_EQ(keyboard.events(), expected);
    EXPECT_EQ(keyboard.sessionsOpen(), 1) << "the last paste's session stays open";
    poster.finishPaste();
    EXPECT_EQ(keyboard.sessionsOpen(), 0) << "a settled paste holds no session";
}

TEST(SyntheticPasteKeyPosterTests, ReportsEventsThatCannotBePosted)
{
    platform::FakeSyntheticKeyboard keyboard;
    keyboard.refuseEventsFrom(1);
    SyntheticPasteKeyPoster poster(keyboard);
    EXPECT_FALSE(poster.postPaste(false));

    platform::FakeSyntheticKeyboard unavailable;
    unavailable.setAvailable(false);
    SyntheticPasteKeyPoster unavailablePoster(unavailable);
    EXPECT_FALSE(unavailablePoster.postPaste(false));
}

} // namespace
} // namespace tessary
