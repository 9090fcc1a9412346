#include "Platform/Input/KeyboardLayoutKeys.h"

#include <gmock/gmock.h>

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::Optional;

// Keymaps compiled from the system's layout descriptions, as an X server with that layout would serve them.
class KeyboardLayoutKeysTest : public ::testing::Test {
protected:
    KeyboardLayoutKeys layoutFor(
        const char* layouts, xkb_layout_index_t activeLayout = 0, const char* lockedModifier = nullptr)
    {
        xkb_rule_names names { "evdev", "pc105", layouts, "", "" };
        keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        EXPECT_NE(keymap_, nullptr) << "layout " << layouts;
        state_.reset(xkb_state_new(keymap_.get()));
        const xkb_mod_mask_t locked
            = lockedModifier == nullptr ? 0 : 1u << xkb_keymap_mod_get_index(keymap_.get(), lockedModifier);
        xkb_state_update_mask(state_.get(), 0, 0, locked, 0, 0, activeLayout);
        return KeyboardLayoutKeys(keymap_.get(), state_.get());
    }

private:
    struct ContextDeleter {
        void operator()(xkb_context* context) const { xkb_context_unref(context); }
    };
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    };
    struct StateDeleter {
        void operator()(xkb_state* state) const { xkb_state_unref(state); }
    };

    std::unique_ptr<xkb_context, ContextDeleter> context_ { xkb_context_new(
        XKB_CONTEXT_NO_ENVIRONMENT_NAMES) };
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
    std::unique_ptr<xkb_state, StateDeleter> state_;
};

// Key codes of the evdev rules: 10 is the "1" key, 34 the key right of P, 38 the A key, 65 the space bar.
TEST_F(KeyboardLayoutKeysTest, FindsKeysWithAndWithoutShiftInAUsLayout)
{
    auto keys = layoutFor("us");
    EXPECT_THAT(keys.find(XKB_KEY_a), Optional(LayoutKey { 38, false }));
    EXPECT_THAT(keys.find(XKB_KEY_A), Optional(LayoutKey { 38, true }));
    EXPECT_THAT(keys.find(XKB_KEY_exclam), Optional(LayoutKey { 10, true }));
    EXPECT_THAT(keys.find(XKB_KEY_space), Optional(LayoutKey { 65, false }));
    EXPECT_THAT(keys.find(XKB_KEY_Return), Optional(LayoutKey { 36, false }));
    EXPECT_EQ(keys.find(XKB_KEY_udiaeresis), std::nullopt);
}

TEST_F(KeyboardLayoutKeysTest, InvertsShiftForLettersWhileCapsLockIsOn)
{
    auto keys = layoutFor("us", 0, XKB_MOD_NAME_CAPS);
    EXPECT_THAT(keys.find(XKB_KEY_a), Optional(LayoutKey { 38, true }));
    EXPECT_THAT(keys.find(XKB_KEY_A), Optional(LayoutKey { 38, false }));
    EXPECT_THAT(keys.find(XKB_KEY_1), Optional(LayoutKey { 10, false }));
    EXPECT_THAT(keys.find(XKB_KEY_exclam), Optional(LayoutKey { 10, true }));
}

TEST_F(KeyboardLayoutKeysTest, NeverTypesDigitsOnTheKeypad)
{
    auto keys = layoutFor("us", 0, XKB_MOD_NAME_NUM);
    EXPECT_THAT(keys.find(XKB_KEY_1), Optional(LayoutKey { 10, false }));
    EXPECT_THAT(keys.find(XKB_KEY_KP_1), std::nullopt);
    EXPECT_THAT(keys.find(XKB_KEY_asterisk), Optional(LayoutKey { 17, true }));
}

TEST_F(KeyboardLayoutKeysTest, LeavesOutLevelsThatNeedAltGr)
{
    auto keys = layoutFor("de");
    EXPECT_THAT(keys.find(XKB_KEY_udiaeresis), Optional(LayoutKey { 34, false }));
    EXPECT_THAT(keys.find(XKB_KEY_Udiaeresis), Optional(LayoutKey { 34, true }));
    EXPECT_EQ(keys.find(XKB_KEY_EuroSign), std::nullopt);
    EXPECT_EQ(keys.find(XKB_KEY_at), std::nullopt);
}

TEST_F(KeyboardLayoutKeysTest, UsesTheActiveLayoutOfSeveral)
{
    auto latin = layoutFor("us,ru", 0);
    EXPECT_THAT(latin.find(XKB_KEY_a), Optional(LayoutKey { 38, false }));
    EXPECT_EQ(latin.find(XKB_KEY_Cyrillic_ef), std::nullopt);

    auto cyrillic = layoutFor("us,ru", 1);
    EXPECT_THAT(cyrillic.find(XKB_KEY_Cyrillic_ef), Optional(LayoutKey { 38, false }));
    EXPECT_EQ(cyrillic.find(XKB_KEY_a), std::nullopt);
}

TEST_F(KeyboardLayoutKeysTest, FindsALegacyKeyByTheCharactersUnicodeKeysym)
{
    auto keys = layoutFor("us,ru", 1);
    EXPECT_THAT(keys.find(0x01000000 + 0x0444), Optional(LayoutKey { 38, false }));
}

TEST_F(KeyboardLayoutKeysTest, SpareKeycodesCarryNoSymbol)
{
    auto keys = layoutFor("us");
    ASSERT_FALSE(keys.spareKeycodes().empty());
    EXPECT_THAT(keys.spareKeycodes(), Not(Contains(38u)));
    EXPECT_THAT(keys.spareKeycodes(), Not(Contains(36u)));
    for (auto keycode : keys.spareKeycodes()) {
        EXPECT_GE(keycode, 8u);
        EXPECT_LE(keycode, 255u);
    }
}

} // namespace
} // namespace tessary::platform
