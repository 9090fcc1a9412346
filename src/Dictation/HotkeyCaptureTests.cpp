#include "Dictation/FakeCaptureEventSource.h"
#include "Dictation/HotkeyCapture.h"
#include "Dictation/KeyRoleClash.h"
#include "Dictation/ModifierFlagNames.h"
#include "Dictation/QuickPolishConflict.h"
#include "Foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using namespace modifier_names;
using platform::ModifierFlags;

CaptureEvent hkcMods(std::uint16_t keyCode, ModifierFlags flags)
{
    return { CaptureEvent::Kind::flagsChanged, keyCode, flags, {} };
}

CaptureEvent hkcDown(std::uint16_t keyCode, std::string characters = {}, ModifierFlags flags = {})
{
    return { CaptureEvent::Kind::keyDown, keyCode, flags, std::move(characters) };
}

std::optional<std::string> hkcPushToTalkValidator(const std::string& name)
{
    return HotkeyCapture::pushToTalkRejection(name);
}

std::optional<std::string> hkcLockValidator(const std::string& name)
{
    return HotkeyCapture::lockKeyRejection(name);
}

const std::string hkcCharacterText(HotkeyCapture::characterKeyText);
const std::string hkcShiftCapsText(HotkeyCapture::shiftAndCapsText);
const std::string hkcComboText(HotkeyCapture::combinationText);
const std::string hkcLockRefusal(HotkeyCapture::lockText);

class HotkeyCaptureTest : public ::testing::Test {
protected:
    void begin(bool combos, HotkeyCapture::Validator validate)
    {
        capture.begin(
            std::move(validate), combos, [this](const std::string& name) { captured.push_back(name); });
    }

    ManualClock clock;
    KeyCaptureGate gate { clock };
    FakeCaptureEventSource events;
    HotkeyCapture capture { events, gate };
    std::vector<std::string> captured;
    ScopedLogCapture logs;
};

struct hkcCaptureSequence {
    const char* label;
    bool combos;
    std::vector<CaptureEvent> events;
    // The preview after each event.
    std::vector<std::optional<std::string>> previews;
    std::vector<std::string> captured;
    std::optional<std::string> rejection;
    bool listening;
};

TEST_F(HotkeyCaptureTest, SequencesGiveThePreviewsTheRefusalAndTheOneCapturedName)
{
    const std::vector<hkcCaptureSequence> cases = {
        { "control then option, both released", true,
            { hkcMods(59, ctrl), hkcMods(58, ctrl | opt), hkcMods(58, ctrl), hkcMods(59, none) },
            { "ctrl", "ctrl+opt", "ctrl+opt", std::nullopt }, { "ctrl+opt" }, std::nullopt, false },
        { "control released first keeps the chord", true,
            { hkcMods(59, ctrl), hkcMods(58, ctrl | opt), hkcMods(59, opt), hkcMods(58, none) },
            { "ctrl", "ctrl+opt", "ctrl+opt", std::nullopt }, { "ctrl+opt" }, std::nullopt, false },
        { "fn alone", true, { hkcMods(63, fn), hkcMods(63, none) }, { "fn", std::nullopt }, { "fn" },
            std::nullopt, false },
        { "shift alone is refused", true, { hkcMods(56, shift), hkcMods(56, none) },
            { "shift", std::nullopt }, {}, hkcShiftCapsText, true },
        { "shift then control", true,
            { hkcMods(56, shift), hkcMods(59, shift | ctrl), hkcMods(59, shift), hkcMods(56, none) },
            { "shift", "ctrl+shift", "ctrl+shift", std::nullopt }, { "ctrl+shift" }, std::nullopt, false },
        { "control held while F13 goes down", true, { hkcMods(59, ctrl), hkcDown(105, {}, ctrl) },
            { "ctrl", std::nullopt }, { "F13" }, std::nullopt, false },
        { "control with A is refused, then control commits", true,
            { hkcMods(59, ctrl), hkcDown(0, "a", ctrl), hkcMods(59, none) }, { "ctrl", "ctrl", std::nullopt },
            { "ctrl" }, std::nullopt, false },
        { "caps lock in combination mode", true, { hkcMods(57, caps) }, { std::nullopt }, {},
            hkcShiftCapsText, true },
        { "caps lock does not clear the preview", true, { hkcMods(59, ctrl), hkcMods(57, ctrl | caps) },
            { "ctrl", "ctrl" }, {}, hkcShiftCapsText, true },
        { "F5", true, { hkcDown(96) }, { std::nullopt }, {}, hkcCharacterText, true },
        { "F14", true, { hkcDown(107) }, { std::nullopt }, { "F14" }, std::nullopt, false },
        { "a plus sign", true, { hkcDown(24, "+") }, { std::nullopt }, {}, hkcComboText, true },
        { "a plus sign as lock", false, { hkcDown(24, "+") }, { std::nullopt }, {}, hkcLockRefusal, true },
        { "space as lock", false, { hkcDown(49, " ") }, { std::nullopt }, { "space" }, std::nullopt, false },
        { "left arrow as lock", false, { hkcDown(123) }, { std::nullopt }, { "←" }, std::nullopt, false },
        { "command as lock is refused", false, { hkcMods(55, cmd), hkcMods(55, none) },
            { std::nullopt, std::nullopt }, {}, hkcLockRefusal, true },
        { "caps lock on as lock is refused", false, { hkcMods(57, caps) }, { std::nullopt }, {},
            hkcLockRefusal, true },
        { "caps lock off as lock yields nothing", false, { hkcMods(57, none) }, { std::nullopt }, {},
            std::nullopt, true },
        { "a letter is upper-cased", false, { hkcDown(0, "a") }, { std::nullopt }, { "A" }, std::nullopt,
            false },
        { "sharp s keeps its own name", false, { hkcDown(27, "ß") }, { std::nullopt }, { "ß" }, std::nullopt,
            false },
        { "a key typing nothing", false, { hkcDown(CaptureEvent::unknownKeyCode) }, { std::nullopt },
            { "key" }, std::nullopt, false },
        { "Escape cancels", false, { hkcDown(53, "\x1b") }, { std::nullopt }, {}, std::nullopt, false },
        { "Escape cancels a combination", true, { hkcMods(59, ctrl), hkcDown(53, "\x1b", ctrl) },
            { "ctrl", std::nullopt }, {}, std::nullopt, false },
    };
    for (const auto& sequence : cases) {
        SCOPED_TRACE(sequence.label);
        captured.clear();
        capture.stop();
        begin(sequence.combos, sequence.combos ? hkcPushToTalkValidator : hkcLockValidator);
        for (std::size_t index = 0; index < sequence.events.size(); ++index) {
            EXPECT_TRUE(events.send(sequence.events[index]))
                << "event " << index << " reached the application";
            EXPECT_EQ(capture.comboPreview(), sequence.previews[index]) << "after event " << index;
        }
        EXPECT_EQ(captured, sequence.captured);
        EXPECT_EQ(capture.rejection(), sequence.rejection);
        EXPECT_EQ(capture.listening(), sequence.listening);
    }
}

TEST_F(HotkeyCaptureTest, ARefusalStaysWhileModifiersAreHeldAndIsReplacedByTheNextOne)
{
    begin(true, hkcPushToTalkValidator);
    events.send(hkcDown(0, "a"));
    EXPECT_EQ(capture.rejection(), hkcCharacterText);
    events.send(hkcMods(56, shift));
    EXPECT_EQ(capture.rejection(), hkcCharacterText);
    events.send(hkcMods(56, none));
    EXPECT_EQ(capture.rejection(), hkcShiftCapsText);
    events.send(hkcMods(63, fn));
    events.send(hkcMods(63, none));
    EXPECT_EQ(captured, std::vector<std::string> { "fn" });
    EXPECT_EQ(capture.rejection(), std::nullopt);
}

TEST_F(HotkeyCaptureTest, HoldsAGateSessionOnlyWhileListening)
{
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    begin(true, hkcPushToTalkValidator);
    EXPECT_TRUE(capture.listening());
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(events.monitorCount(), 1u);
    capture.stop();
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(events.monitorCount(), 0u);
    EXPECT_FALSE(events.send(hkcDown(0, "a"))) << "an idle capture lets key presses through";
    capture.stop();
    EXPECT_FALSE(capture.listening());
}

TEST_F(HotkeyCaptureTest, ASecondBeginWhileListeningKeepsTheFirstValidatorAndReceiver)
{
    begin(false, hkcLockValidator);
    std::vector<std::string> second;
    capture.begin(nullptr, true, [&](const std::string& name) { second.push_back(name); });
    EXPECT_EQ(gate.latch().sessions.size(), 1u);
    events.send(hkcMods(55, cmd));
    EXPECT_EQ(capture.rejection(), hkcLockRefusal) << "still single-key mode with the lock rule";
    events.send(hkcDown(49, " "));
    EXPECT_EQ(captured, std::vector<std::string> { "space" });
    EXPECT_TRUE(second.empty());
}

TEST_F(HotkeyCaptureTest, TheOtherInstanceStartingEvictsThisOne)
{
    HotkeyCapture other(events, gate);
    std::vector<std::string> otherCaptured;
    begin(true, hkcPushToTalkValidator);
    other.begin(hkcLockValidator, false, [&](const std::string& name) { otherCaptured.push_back(name); });
    EXPECT_FALSE(capture.listening());
    EXPECT_TRUE(other.listening());
    EXPECT_EQ(events.monitorCount(), 1u);
    events.send(hkcDown(49, " "));
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(otherCaptured, std::vector<std::string> { "space" });
    EXPECT_EQ(logs->count("hotkey capture session evicted by a new recorder"), 1u);
}

TEST_F(HotkeyCaptureTest, TheHotkeyManagerExpiresTheSessionThirtySecondsOn)
{
    begin(true, hkcPushToTalkValidator);
    events.send(hkcMods(59, ctrl));
    clock.advance(29s);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    EXPECT_TRUE(capture.listening());
    clock.advance(1s);
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_FALSE(capture.listening());
    EXPECT_EQ(capture.comboPreview(), std::nullopt);
    EXPECT_EQ(events.monitorCount(), 0u);
    events.send(hkcMods(59, none));
    EXPECT_TRUE(captured.empty()) << "the held modifier's release is forgotten";
}

TEST_F(HotkeyCaptureTest, ALostContextEndsTheCaptureWithoutAName)
{
    begin(true, hkcPushToTalkValidator);
    events.send(hkcMods(63, fn));
    events.loseContext();
    EXPECT_FALSE(capture.listening());
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    events.send(hkcMods(63, none));
    EXPECT_TRUE(captured.empty());
}

TEST_F(HotkeyCaptureTest, DestructionClosesTheSessionAndRemovesTheMonitor)
{
    auto doomed = std::make_unique<HotkeyCapture>(events, gate);
    doomed->begin(
        nullptr, false, [](const std::string&) { FAIL() << "a released capture delivers nothing"; });
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    doomed.reset();
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(events.monitorCount(), 0u);
    EXPECT_FALSE(events.send(hkcDown(49, " ")));
}

TEST_F(HotkeyCaptureTest, AReceiverMayStartTheNextCapture)
{
    capture.begin(hkcPushToTalkValidator, true, [this](const std::string& name) {
        captured.push_back(name);
        begin(false, hkcLockValidator);
    });
    events.send(hkcDown(105));
    EXPECT_EQ(captured, std::vector<std::string> { "F13" });
    EXPECT_TRUE(capture.listening());
    EXPECT_EQ(events.monitorCount(), 1u);
    events.send(hkcDown(49, " "));
    EXPECT_EQ(captured, (std::vector<std::string> { "F13", "space" }));
}

struct hkcRuleCase {
    const char* name;
    std::optional<std::string> pushToTalk;
    std::optional<std::string> lock;
};

TEST(HotkeyCaptureRules, PushToTalkAndLockRules)
{
    const std::string capsText(HotkeyCapture::capsLockText);
    const std::vector<hkcRuleCase> cases = {
        { "fn", std::nullopt, hkcLockRefusal },
        { "cmd", std::nullopt, hkcLockRefusal },
        { "opt", std::nullopt, hkcLockRefusal },
        { "ctrl", std::nullopt, hkcLockRefusal },
        { "F13", std::nullopt, std::nullopt },
        { "F15", std::nullopt, std::nullopt },
        { "F5", hkcCharacterText, std::nullopt },
        { "+", hkcComboText, hkcLockRefusal },
        { "shift", hkcShiftCapsText, hkcLockRefusal },
        { "caps", hkcShiftCapsText, hkcLockRefusal },
        { "ctrl+shift", std::nullopt, hkcLockRefusal },
        { "ctrl++opt", std::nullopt, hkcLockRefusal },
        { "opt+cmd", std::nullopt, hkcLockRefusal },
        { "ctrl+caps", capsText, hkcLockRefusal },
        { "ctrl+A", hkcComboText, hkcLockRefusal },
        { "+ctrl", hkcComboText, hkcLockRefusal },
        { "space", hkcCharacterText, std::nullopt },
        { "A", hkcCharacterText, std::nullopt },
    };
    for (const auto& rule : cases) {
        SCOPED_TRACE(rule.name);
        EXPECT_EQ(HotkeyCapture::pushToTalkRejection(rule.name), rule.pushToTalk);
        EXPECT_EQ(HotkeyCapture::lockKeyRejection(rule.name), rule.lock);
    }
}

TEST(HotkeyCaptureRules, KeyNamesOfModifierEvents)
{
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(62, ctrl)), "ctrl");
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(63, fn)), "fn");
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(54, cmd)), "cmd");
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(61, opt)), "opt");
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(60, shift)), "shift");
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(59, opt)), std::nullopt) << "control went up";
    EXPECT_EQ(HotkeyCapture::modifierName(hkcMods(49, ctrl)), std::nullopt) << "not a modifier key";
    EXPECT_EQ(HotkeyCapture::keyName(hkcDown(0, "é")), "É");
    EXPECT_EQ(HotkeyCapture::keyName(hkcDown(0, "ab")), "ab");
    EXPECT_EQ(HotkeyCapture::keyName(hkcDown(0, "\t")), "\t");
}

// The combined push-to-talk validation of the Dictation page: the rule, then the Quick Polish chord.
std::optional<std::string> hkcPushToTalkWithQuickPolish(
    const std::string& name, bool enabled, const char* chord)
{
    static const platform::CharacterMap layout = { { U'a', 0 }, { U'ß', 27 } };
    if (auto refusal = HotkeyCapture::pushToTalkRejection(name))
        return refusal;
    return QuickPolishConflict::rejection(name, enabled, chord, &layout);
}

TEST(QuickPolishConflictRules, EachNameAgainstEachChordWithQuickPolishOnAndOff)
{
    const std::string collision(QuickPolishConflict::collisionText);
    struct Row {
        const char* name;
        // Quick Polish on with left-opt, right-opt, ctrl+opt, cmd+opt.
        std::array<std::optional<std::string>, 4> on;
    };
    const auto none = std::optional<std::string>();
    const auto same = [](std::optional<std::string> refusal) {
        return std::array<std::optional<std::string>, 4> { refusal, refusal, refusal, refusal };
    };
    const std::vector<Row> rows = {
        { "fn", same(none) },
        { "F5", same(hkcCharacterText) },
        { "F13", same(none) },
        { "+", same(hkcComboText) },
        { "shift", same(hkcShiftCapsText) },
        { "caps", same(hkcShiftCapsText) },
        { "ctrl+shift", same(none) },
        { "ctrl++opt", same(none) },
        { "opt+cmd", { none, none, none, collision } },
        { "opt", same(collision) },
        { "ctrl", { none, none, collision, none } },
        { "cmd", { none, none, none, collision } },
        { "ctrl+opt", { none, none, collision, none } },
    };
    const std::array<const char*, 4> chords = { "left-opt", "right-opt", "ctrl+opt", "cmd+opt" };
    for (const auto& row : rows) {
        for (std::size_t chord = 0; chord < chords.size(); ++chord) {
            SCOPED_TRACE(std::string(row.name) + " against " + chords[chord]);
            EXPECT_EQ(hkcPushToTalkWithQuickPolish(row.name, true, chords[chord]), row.on[chord]);
            EXPECT_EQ(hkcPushToTalkWithQuickPolish(row.name, false, chords[chord]),
                HotkeyCapture::pushToTalkRejection(row.name))
                << "Quick Polish off adds no refusal";
        }
    }
}

TEST(QuickPolishConflictRules, AStoredChordOutsideTheFourCountsAsLeftOption)
{
    const std::string collision(QuickPolishConflict::collisionText);
    EXPECT_EQ(QuickPolishConflict::rejection("opt", true, "hyper"), collision);
    EXPECT_EQ(QuickPolishConflict::rejection("opt", true, ""), collision);
    EXPECT_EQ(QuickPolishConflict::rejection("ctrl", true, "hyper"), std::nullopt);
}

TEST(QuickPolishConflictRules, AnUnbindableNameCountsAsFn)
{
    const platform::CharacterMap layout = { { U'a', 0 } };
    // No chord holds fn, so the name the hotkey manager binds as fn never collides.
    for (const char* chord : { "left-opt", "right-opt", "ctrl+opt", "cmd+opt" })
        EXPECT_EQ(QuickPolishConflict::rejection("opt+", true, chord, &layout), std::nullopt) << chord;
    EXPECT_EQ(QuickPolishConflict::chordMask("ctrl+opt"), ctrl | opt);
    EXPECT_EQ(QuickPolishConflict::chordMask("other"), none);
}

TEST(KeyRoleClashRules, TheTwoKeysNeverShareAKeyCode)
{
    const platform::CharacterMap layout = { { U'a', 0 }, { U'ß', 27 } };
    const std::string pushToTalkTaken(KeyRoleClash::pushToTalkTakenText);
    const std::string lockTaken(KeyRoleClash::lockTakenText);
    EXPECT_EQ(KeyRoleClash::lockRejection("F13", "F13", &layout), pushToTalkTaken);
    EXPECT_EQ(KeyRoleClash::lockRejection("f14", "F14", &layout), pushToTalkTaken)
        << "names are compared as bound";
    EXPECT_EQ(KeyRoleClash::pushToTalkRejection("F15", "F15", &layout), lockTaken);
    EXPECT_EQ(KeyRoleClash::lockRejection("space", "fn", &layout), std::nullopt);
    EXPECT_EQ(KeyRoleClash::lockRejection("F14", "F13", &layout), std::nullopt);
    EXPECT_EQ(KeyRoleClash::pushToTalkRejection("fn", "space", &layout), std::nullopt);
    EXPECT_EQ(KeyRoleClash::pushToTalkRejection("F13", "bogus name", &layout), std::nullopt);
    EXPECT_EQ(KeyRoleClash::lockRejection("ß", "A", &layout), std::nullopt);
}

} // namespace
} // namespace tessary
