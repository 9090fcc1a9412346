#include "Platform/Hotkeys/FakeLockKeySuppressor.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

using Decision = LockKeySuppressor::Decision;

KeyEvent down(std::uint16_t keyCode)
{
    return { KeyEvent::Kind::keyDown, keyCode, {} };
}

// The fake stands in for the desktop in the hotkey manager's tests, so it must keep the contract: only the
// installed, enabled key reaches the decide callback, and nothing is called after remove().
TEST(FakeLockKeySuppressorTest, OffersOnlyTheInstalledKeyWhileEnabled)
{
    FakeLockKeySuppressor suppressor;
    int decided = 0;
    int disabled = 0;
    ASSERT_TRUE(suppressor.install(
        49, {}, [&](const KeyEvent&) { return ++decided, Decision::swallow; }, [&] { ++disabled; }));
    EXPECT_EQ(suppressor.offer(down(49)), Decision::swallow);
    EXPECT_EQ(suppressor.offer(down(50)), Decision::pass);
    EXPECT_EQ(suppressor.offer({ KeyEvent::Kind::flagsChanged, 49, {} }), Decision::pass);
    suppressor.disable();
    suppressor.disable();
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(suppressor.offer(down(49)), Decision::pass);
    EXPECT_TRUE(suppressor.enable());
    EXPECT_EQ(suppressor.offer(down(49)), Decision::swallow);
    suppressor.remove();
    EXPECT_EQ(suppressor.offer(down(49)), Decision::pass);
    EXPECT_FALSE(suppressor.enable());
    EXPECT_EQ(decided, 2);
    EXPECT_EQ(suppressor.removeCount(), 1);
}

TEST(FakeLockKeySuppressorTest, ReportsFailedCreationAndEnabling)
{
    FakeLockKeySuppressor suppressor;
    suppressor.creationFails = true;
    EXPECT_FALSE(suppressor.install(49, {}, nullptr, nullptr));
    EXPECT_FALSE(suppressor.isInstalled());

    suppressor.creationFails = false;
    suppressor.enablesOnInstall = false;
    suppressor.enableSucceeds = false;
    EXPECT_TRUE(suppressor.install(49, {}, nullptr, nullptr));
    EXPECT_TRUE(suppressor.isInstalled());
    EXPECT_FALSE(suppressor.isEnabled());
    EXPECT_FALSE(suppressor.enable());
    EXPECT_EQ(suppressor.keyCode(), 49);
}

TEST(ModifierFlagsTest, KeepsTheBitsOfTheKeyCodeSpace)
{
    EXPECT_EQ(ModifierFlags::capsLock.bits(), 1u << 16);
    EXPECT_EQ(ModifierFlags::shift.bits(), 1u << 17);
    EXPECT_EQ(ModifierFlags::control.bits(), 1u << 18);
    EXPECT_EQ(ModifierFlags::option.bits(), 1u << 19);
    EXPECT_EQ(ModifierFlags::command.bits(), 1u << 20);
    EXPECT_EQ(ModifierFlags::function.bits(), 1u << 23);
    const auto held = ModifierFlags::control | ModifierFlags::option | ModifierFlags(0x100);
    EXPECT_TRUE(held.contains(ModifierFlags::control | ModifierFlags::option));
    EXPECT_FALSE(held.contains(ModifierFlags::control | ModifierFlags::shift));
    EXPECT_TRUE(held.intersects(ModifierFlags::shift | ModifierFlags::option));
    EXPECT_FALSE(ModifierFlags().intersects(held));
}

} // namespace
} // namespace tessary::platform
