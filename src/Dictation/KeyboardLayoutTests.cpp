#include "Dictation/KeySpec.h"
#include "Dictation/KeyboardLayout.h"
#include "Foundation/Logger.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessary {
namespace {

constexpr const char* unreadable
    = "keyboard layout could not be read — letter hotkeys fall back to the ANSI table";

class KeyboardLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { KeyboardLayout::setSource(source); }
    void TearDown() override { KeyboardLayout::setSource(nullptr); }

    std::shared_ptr<platform::FakeKeyboardLayoutSource> source
        = std::make_shared<platform::FakeKeyboardLayoutSource>();
    ScopedLogCapture logs;
};

TEST_F(KeyboardLayoutTest, ReadsTheLayoutOnceUntilTheNextReset)
{
    source->setMap(platform::CharacterMap { { U'q', 0 } });
    EXPECT_EQ(KeyboardLayout::cachedCharacterMap(), (platform::CharacterMap { { U'q', 0 } }));
    source->setMap(platform::CharacterMap { { U'q', 12 } });
    EXPECT_EQ(KeyboardLayout::cachedCharacterMap()->at(U'q'), 0);
    EXPECT_EQ(source->readCount(), 1);
    EXPECT_EQ(KeyboardLayout::currentCharacterMap()->at(U'q'), 12);

    KeyboardLayout::reset();
    EXPECT_EQ(KeyboardLayout::cachedCharacterMap()->at(U'q'), 12);
    EXPECT_FALSE(logs->contains(unreadable));
}

TEST_F(KeyboardLayoutTest, LogsAnUnreadableLayoutOncePerReset)
{
    EXPECT_FALSE(KeyboardLayout::cachedCharacterMap());
    EXPECT_EQ(KeySpec::parse("q"), KeySpec::character(12));
    EXPECT_EQ(KeySpec::parse("w"), KeySpec::character(13));
    EXPECT_EQ(logs->count(unreadable, LogLevel::error), 1u);

    KeyboardLayout::reset();
    source->setMap(platform::CharacterMap {});
    EXPECT_FALSE(KeyboardLayout::cachedCharacterMap());
    EXPECT_FALSE(KeyboardLayout::cachedCharacterMap());
    EXPECT_EQ(logs->count(unreadable, LogLevel::error), 2u);
}

TEST_F(KeyboardLayoutTest, GivesNoMapWithoutASource)
{
    KeyboardLayout::setSource(nullptr);
    EXPECT_FALSE(KeyboardLayout::currentCharacterMap());
    EXPECT_FALSE(KeyboardLayout::cachedCharacterMap());
    EXPECT_EQ(logs->count(unreadable), 1u);
}

TEST_F(KeyboardLayoutTest, ReadsTheLayoutOnceWhenManyThreadsAskTogether)
{
    source->setMap(platform::CharacterMap { { U'q', 0 } });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] {
            for (int n = 0; n < 100; ++n)
                ASSERT_TRUE(KeyboardLayout::cachedCharacterMap());
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(source->readCount(), 1);
}

} // namespace
} // namespace tessary
