#include "Platform/GlobalKeys/EvdevKeyDecoder.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {
namespace {

using Record = EvdevKeyDecoder::Record;

constexpr std::int32_t up = 0;
constexpr std::int32_t down = 1;
constexpr std::int32_t repeat = 2;

Record key(std::uint16_t code, std::int32_t value)
{
    return { EV_KEY, code, value };
}

struct DecoderCase {
    const char* name;
    std::vector<Record> records;
    // The events of every record, in order; records that give none leave nothing.
    std::vector<KeyEvent> expected;
};

class EvdevKeyDecoderTest : public ::testing::TestWithParam<DecoderCase> { };

TEST_P(EvdevKeyDecoderTest, RecordsBecomeKeyEvents)
{
    EvdevKeyDecoder decoder(EvdevKeyDecoder::defaultLayout());
    std::vector<KeyEvent> events;
    for (const auto& record : GetParam().records) {
        if (const auto event = decoder.decode(record))
            events.push_back(*event);
    }
    EXPECT_EQ(events, GetParam().expected);
}

const ModifierFlags fn = ModifierFlags::function;
const ModifierFlags none;

INSTANTIATE_TEST_SUITE_P(Keyboards, EvdevKeyDecoderTest,
    ::testing::Values(
        DecoderCase { "rightCtrlHoldsTheFunctionFlag",
            { key(KEY_RIGHTCTRL, down), { EV_SYN, SYN_REPORT, 0 }, key(KEY_RIGHTCTRL, up) },
            { { KeyEvent::Kind::flagsChanged, 63, fn }, { KeyEvent::Kind::flagsChanged, 63, none } } },
        DecoderCase { "heldModifierRepeatsNothing",
            { key(KEY_RIGHTCTRL, down), key(KEY_RIGHTCTRL, repeat), key(KEY_RIGHTCTRL, repeat),
                key(KEY_RIGHTCTRL, up) },
            { { KeyEvent::Kind::flagsChanged, 63, fn }, { KeyEvent::Kind::flagsChanged, 63, none } } },
        DecoderCase { "letterKeyCarriesTheHeldFlags",
            { key(KEY_LEFTCTRL, down), key(KEY_A, down), key(KEY_A, repeat), key(KEY_A, up),
                key(KEY_LEFTCTRL, up) },
            { { KeyEvent::Kind::flagsChanged, 59, ModifierFlags::control },
                { KeyEvent::Kind::keyDown, 0, ModifierFlags::control },
                { KeyEvent::Kind::keyDown, 0, ModifierFlags::control },
                { KeyEvent::Kind::keyUp, 0, ModifierFlags::control },
                { KeyEvent::Kind::flagsChanged, 59, none } } },
        DecoderCase { "twoModifiersTogether",
            { key(KEY_RIGHTCTRL, down), key(KEY_LEFTALT, down), key(KEY_RIGHTCTRL, up),
                key(KEY_LEFTALT, up) },
            { { KeyEvent::Kind::flagsChanged, 63, fn },
                { KeyEvent::Kind::flagsChanged, 58, fn | ModifierFlags::option },
                { KeyEvent::Kind::flagsChanged, 63, ModifierFlags::option },
                { KeyEvent::Kind::flagsChanged, 58, none } } },
        DecoderCase { "functionKeyByItsEvdevCode", { key(KEY_FN, down), key(KEY_FN, up) },
            { { KeyEvent::Kind::flagsChanged, 63, fn }, { KeyEvent::Kind::flagsChanged, 63, none } } },
        DecoderCase { "capsLockTogglesOnPress",
            { key(KEY_CAPSLOCK, down), key(KEY_CAPSLOCK, up), key(KEY_SPACE, down), key(KEY_CAPSLOCK, down),
                key(KEY_CAPSLOCK, up) },
            { { KeyEvent::Kind::flagsChanged, 57, ModifierFlags::capsLock },
                { KeyEvent::Kind::flagsChanged, 57, ModifierFlags::capsLock },
                { KeyEvent::Kind::keyDown, 49, ModifierFlags::capsLock },
                { KeyEvent::Kind::flagsChanged, 57, none }, { KeyEvent::Kind::flagsChanged, 57, none } } },
        DecoderCase { "escapeAndSpace", { key(KEY_ESC, down), key(KEY_SPACE, down), key(KEY_SPACE, up) },
            { { KeyEvent::Kind::keyDown, 53, none }, { KeyEvent::Kind::keyDown, 49, none },
                { KeyEvent::Kind::keyUp, 49, none } } },
        DecoderCase { "strayReleaseOfAModifierGivesNothing", { key(KEY_RIGHTCTRL, up) }, {} },
        DecoderCase { "otherRecordsAndUnknownKeysGiveNothing",
            { { EV_MSC, MSC_SCAN, 0x1d }, { EV_LED, LED_CAPSL, 1 }, { EV_SYN, SYN_REPORT, 0 },
                key(KEY_MACRO1, down), key(KEY_A, 7) },
            {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvdevKeyDecoderReset, ForgetsHeldModifiersAndCapsLock)
{
    EvdevKeyDecoder decoder(EvdevKeyDecoder::defaultLayout());
    decoder.decode(key(KEY_CAPSLOCK, down));
    decoder.decode(key(KEY_RIGHTCTRL, down));
    decoder.reset();

    EXPECT_EQ(decoder.decode(key(KEY_RIGHTCTRL, up)), std::nullopt);
    EXPECT_EQ(decoder.decode(key(KEY_A, down)), (KeyEvent { KeyEvent::Kind::keyDown, 0, none }));
}

TEST(EvdevKeyDecoderLayout, AModifierGoesByWhatItsKeyTypes)
{
    // A layout where the caps lock key types Control_R: it then holds the function flag.
    EvdevKeyDecoder decoder(
        [](std::uint32_t code) -> std::uint32_t { return code == KEY_CAPSLOCK ? 0xffe4 : 0; });

    EXPECT_EQ(decoder.decode(key(KEY_CAPSLOCK, down)), (KeyEvent { KeyEvent::Kind::flagsChanged, 63, fn }));
    EXPECT_EQ(decoder.decode(key(KEY_RIGHTCTRL, down)), std::nullopt);
}

} // namespace
} // namespace tessary::platform
