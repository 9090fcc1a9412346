#include "Platform/Input/TextKeysyms.h"
#include "Platform/Input/VirtualKeymap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {
namespace {

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// Compiles the keymap text as a client of the compositor does.
std::unique_ptr<xkb_keymap, KeymapDeleter> compile(const std::string& text)
{
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    return std::unique_ptr<xkb_keymap, KeymapDeleter>(xkb_keymap_new_from_string(
        context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

TEST(VirtualKeymapTests, EachKeyTypesItsKeysymAndTheModifiersStayUsable)
{
    VirtualKeymap keymap;
    std::vector<std::uint32_t> keysyms = keysymsForText("aA€ß\n\tЖ😀");
    keysyms.push_back(XKB_KEY_v);
    std::vector<std::uint32_t> keys;
    for (auto keysym : keysyms) {
        keys.push_back(*keymap.keyFor(keysym));
    }
    EXPECT_EQ(keymap.keyFor(XKB_KEY_a), keys[0]) << "a keysym keeps its key";
    ASSERT_TRUE(keymap.changed());

    const auto compiled = compile(keymap.takeText());
    ASSERT_NE(compiled, nullptr);
    EXPECT_FALSE(keymap.changed());
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(compiled.get()));
    for (std::size_t index = 0; index < keysyms.size(); ++index) {
        EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), keys[index] + 8), keysyms[index]) << index;
    }
    for (const char* modifier :
        { XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT, XKB_MOD_NAME_LOGO }) {
        EXPECT_NE(xkb_keymap_mod_get_index(compiled.get(), modifier), XKB_MOD_INVALID) << modifier;
    }
}

TEST(VirtualKeymapTests, AFullKeymapRefusesNewKeysymsUntilCleared)
{
    VirtualKeymap keymap;
    for (std::uint32_t index = 0; index < VirtualKeymap::capacity; ++index) {
        ASSERT_TRUE(keymap.keyFor(0x1000100 + index).has_value());
    }
    EXPECT_EQ(keymap.keyFor(0x1000100), 1u) << "a keysym it holds still has its key";
    EXPECT_EQ(keymap.keyFor(XKB_KEY_a), std::nullopt);
    const auto compiled = compile(keymap.takeText());
    ASSERT_NE(compiled, nullptr);
    EXPECT_LE(xkb_keymap_max_keycode(compiled.get()), 255u);

    keymap.clear();
    EXPECT_TRUE(keymap.changed());
    EXPECT_EQ(keymap.keyFor(XKB_KEY_a), 1u);
}

} // namespace
} // namespace tessary::platform
