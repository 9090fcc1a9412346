#include "Dictation/HotkeyManager.h"
#include "Dictation/HotkeyStatusNotification.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/ModifierFlagNames.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Platform/Hotkeys/FakeInputTrustProbe.h"
#include "Platform/Hotkeys/FakeKeyEventSource.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"
#include "Platform/Hotkeys/FakeLockKeySuppressor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::KeyEvent;
using platform::ModifierFlags;
using Calls = std::vector<std::string>;
using Status = HotkeyManager::Status;
using LockStatus = HotkeyManager::LockSuppressionStatus;

using namespace modifier_names;

// Key codes of the keys the cases press.
constexpr std::uint16_t fnKey = 63;
constexpr std::uint16_t shiftKey = 56;
constexpr std::uint16_t capsKey = 57;
constexpr std::uint16_t leftOpt = 58;
constexpr std::uint16_t leftCtrl = 59;
constexpr std::uint16_t leftCmd = 55;
constexpr std::uint16_t rightOpt = 61;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t escape = 53;
constexpr std::uint16_t f13 = 105;
constexpr std::uint16_t letterA = 0;

// One event as the desktop delivers it, and what the manager must call in answer.
struct Step {
    KeyEvent event;
    Calls calls;
    // For key events: whether the focused application still gets the event.
    bool reachesApp = true;
};

Step flags(std::uint16_t keyCode, ModifierFlags held, Calls calls = {})
{
    return { { KeyEvent::Kind::flagsChanged, keyCode, held }, std::move(calls) };
}

Step down(std::uint16_t keyCode, Calls calls = {}, bool reachesApp = true)
{
    return { { KeyEvent::Kind::keyDown, keyCode, none }, std::move(calls), reachesApp };
}

Step up(std::uint16_t keyCode, Calls calls = {}, bool reachesApp = true)
{
    return { { KeyEvent::Kind::keyUp, keyCode, none }, std::move(calls), reachesApp };
}

// The manager on fake desktop services, with every callback recorded by name.
class Rig {
public:
    Rig()
    {
        layout->setMap(platform::CharacterMap { { U'a', 0 }, { U'q', 12 } });
        KeyboardLayout::setSource(layout);
        manager.onStatusChange = [this](Status status) { calls.push_back("status " + name(status)); };
        manager.onStart = [this] { calls.push_back("start"); };
        manager.onFinish = [this] { calls.push_back("finish"); };
        manager.onCancel = [this] { calls.push_back("cancel"); };
        manager.onLock = [this] { calls.push_back("lock"); };
        manager.onLockSuppressionUnavailable = [this] { calls.push_back("unavailable"); };
        manager.externalRideActive = [this] {
            ++externalAsks;
            return externalRide;
        };
        manager.onPolishSelection = [this] {
            calls.push_back("polish");
            return polishAccepted;
        };
        manager.onSelectionOptionReleased = [this] { calls.push_back("released"); };
    }
    ~Rig() { KeyboardLayout::setSource(nullptr); }

    static std::string name(Status status)
    {
        switch (status) {
        case Status::active:
            return "active";
        case Status::needsPermission:
            return "needsPermission";
        case Status::inactive:
            return "inactive";
        }
        return "?";
    }

    void install()
    {
        manager.install();
        calls.clear();
    }

    // Delivers the event: the lock-key suppression decides first, then the observers see it. Returns
    // whether the focused application gets it.
    bool send(const KeyEvent& event)
    {
        const auto decision = suppressor.offer(event);
        keys.send(event);
        return decision == platform::LockKeySuppressor::Decision::pass;
    }

    Calls take()
    {
        auto taken = std::move(calls);
        calls.clear();
        return taken;
    }

    void run(const std::vector<Step>& steps)
    {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const bool reached = send(steps[i].event);
            EXPECT_EQ(take(), steps[i].calls);
            if (steps[i].event.kind != KeyEvent::Kind::flagsChanged) {
                EXPECT_EQ(reached, steps[i].reachesApp);
            }
        }
    }

    platform::FakeKeyEventSource keys;
    platform::FakeLockKeySuppressor suppressor;
    std::shared_ptr<platform::FakeKeyboardLayoutSource> layout
        = std::make_shared<platform::FakeKeyboardLayoutSource>();
    platform::FakeInputTrustProbe trust;
    ManualClock clock;
    KeyCaptureGate captures { clock };
    HotkeyManager manager { { keys, suppressor, *layout, trust, captures } };
    Calls calls;
    bool polishAccepted = true;
    bool externalRide = false;
    int externalAsks = 0;
};

void processMainQueue()
{
    QCoreApplication::processEvents();
}

struct Scenario {
    const char* name;
    const char* pushToTalk;
    std::vector<Step> steps;
};

TEST(HotkeyManagerTest, StartsAsTheDefaultsSayAndInstallsOnce)
{
    Rig rig;
    EXPECT_EQ(rig.manager.status(), Status::inactive);
    EXPECT_EQ(rig.manager.pushToTalk(), KeySpec::modifier(fn));
    EXPECT_EQ(rig.manager.lockKey(), KeySpec::character(space));
    EXPECT_EQ(rig.manager.pushToTalkName(), "fn");
    EXPECT_EQ(rig.manager.lockKeyName(), "space");
    EXPECT_EQ(rig.manager.selectionPolishKey(), "left-opt");

    // Bindings set before install arm nothing.
    rig.manager.setPushToTalkKey("f13");
    EXPECT_FALSE(rig.manager.isInstalled());
    EXPECT_FALSE(rig.keys.isListening());
    EXPECT_FALSE(rig.layout->hasChangeHandler());

    rig.manager.install();
    rig.manager.install();
    EXPECT_TRUE(rig.manager.isInstalled());
    EXPECT_EQ(rig.keys.startCount(), 1);
    EXPECT_TRUE(rig.layout->hasChangeHandler());
    EXPECT_EQ(rig.take(), Calls { "status active" });
}

TEST(HotkeyManagerTest, PushToTalk)
{
    const Scenario scenarios[] = {
        { "a modifier", "fn",
            {
                flags(fnKey, fn, { "start" }),
                flags(shiftKey, fn | shift),
                flags(shiftKey, fn),
                flags(fnKey, none, { "finish" }),
                flags(fnKey, fn, { "start" }),
                flags(fnKey, none, { "finish" }),
            } },
        { "a chord with other modifiers held, ending on its first flag up", "ctrl+opt",
            {
                flags(shiftKey, shift),
                flags(leftCtrl, shift | ctrl),
                flags(leftOpt, shift | ctrl | opt, { "start" }),
                flags(shiftKey, ctrl | opt),
                flags(leftCtrl, opt, { "finish" }),
                flags(leftOpt, none),
            } },
        { "a chord ending on its second flag up", "ctrl+opt",
            {
                flags(leftCtrl, ctrl),
                flags(leftOpt, ctrl | opt, { "start" }),
                flags(leftOpt, ctrl, { "finish" }),
                flags(leftCtrl, none),
            } },
        { "a character key with auto-repeat", "f13",
            {
                down(f13, { "start" }),
                down(f13),
                down(f13),
                up(f13, { "finish" }),
                up(f13),
                flags(fnKey, fn),
            } },
        { "a letter on the layout", "A",
            {
                down(letterA, { "start" }),
                up(letterA, { "finish" }),
            } },
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Rig rig;
        rig.manager.selectionPolishEnabled = false;
        rig.manager.setPushToTalkKey(scenario.pushToTalk);
        rig.install();
        rig.run(scenario.steps);
    }
}

TEST(HotkeyManagerTest, AGlobalShortcutsStrokeOfTheBindingStartsAndFinishesATake)
{
    for (const auto* name : { "fn", "ctrl+opt", "shift", "f13", "a" }) {
        SCOPED_TRACE(name);
        Rig rig;
        rig.install();
        rig.manager.setPushToTalkKey(name);
        ASSERT_EQ(rig.manager.pushToTalkName(), name);
        const auto stroke = rig.manager.pushToTalk().stroke();

        rig.send(stroke.press);
        EXPECT_EQ(rig.take(), Calls { "start" });
        rig.send(stroke.release);
        EXPECT_EQ(rig.take(), Calls { "finish" });
    }
}

TEST(HotkeyManagerTest, LocksATakeWhileTheLockKeyCanBeHeldBack)
{
    const Scenario scenarios[] = {
        { "the lock key's press, repeats and release are swallowed; a second press passes", "fn",
            {
                flags(fnKey, fn, { "start" }),
                down(space, { "lock" }, false),
                down(space, {}, false),
                down(space, {}, false),
                up(space, {}, false),
                flags(fnKey, none),
                down(space),
                up(space),
                flags(fnKey, fn, { "finish" }),
                flags(fnKey, none),
                down(space),
                up(space),
            } },
        { "a locked character take ends on the next press and its release starts nothing", "f13",
            {
                down(f13, { "start" }),
                down(space, { "lock" }, false),
                up(space, {}, false),
                up(f13),
                down(f13, { "finish" }),
                up(f13),
                down(f13, { "start" }),
                up(f13, { "finish" }),
            } },
        { "Escape cancels a locked take", "fn",
            {
                flags(fnKey, fn, { "start" }),
                down(space, { "lock" }, false),
                up(space, {}, false),
                flags(fnKey, none),
                down(escape, { "cancel" }),
                down(escape),
                flags(fnKey, fn, { "start" }),
            } },
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Rig rig;
        rig.manager.setPushToTalkKey(scenario.pushToTalk);
        rig.install();
        rig.run(scenario.steps);
        EXPECT_EQ(rig.suppressor.installCount(),
            rig.suppressor.removeCount() + (rig.suppressor.isInstalled() ? 1 : 0));
    }
}

TEST(HotkeyManagerTest, LocksOnceWhenTheObserversSeeTheLockKeyBeforeTheSuppressor)
{
    Rig rig;
    rig.install();
    rig.send({ KeyEvent::Kind::flagsChanged, fnKey, fn });
    EXPECT_EQ(rig.take(), Calls { "start" });
    const KeyEvent press { KeyEvent::Kind::keyDown, space, none };
    rig.keys.send(press);
    EXPECT_EQ(rig.suppressor.offer(press), platform::LockKeySuppressor::Decision::swallow);
    EXPECT_EQ(rig.take(), Calls { "lock" });
    EXPECT_TRUE(rig.manager.isLocked());
}

// A desktop that holds a shortcut of the lock key lets it be held back only with named modifiers: those
// held down through a live take, the dictation key's.
TEST(HotkeyManagerTest, NamesTheDictationKeysModifiersAsHeldWithTheLockKey)
{
    struct Case {
        const char* pushToTalk;
        KeyEvent press;
        ModifierFlags held;
    };
    const Case cases[] = {
        { "fn", { KeyEvent::Kind::flagsChanged, fnKey, fn }, fn },
        { "ctrl+shift", { KeyEvent::Kind::flagsChanged, shiftKey, ctrl | shift }, ctrl | shift },
        { "f13", { KeyEvent::Kind::keyDown, f13, none }, none },
    };
    for (const auto& [pushToTalk, press, held] : cases) {
        SCOPED_TRACE(pushToTalk);
        Rig rig;
        rig.manager.setPushToTalkKey(pushToTalk);
        rig.install();
        rig.send(press);
        ASSERT_EQ(rig.take(), Calls { "start" });
        EXPECT_EQ(rig.suppressor.keyCode(), space);
        EXPECT_EQ(rig.suppressor.heldModifiers(), held);
    }
}

TEST(HotkeyManagerTest, WarnsOncePerTakeWhenTheLockKeyCannotBeHeldBack)
{
    struct Case {
        const char* name;
        bool creationFails;
        bool enablesOnInstall;
    };
    for (const auto& c : { Case { "the suppression cannot be created", true, true },
             Case { "the suppression does not take effect", false, false } }) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.suppressor.creationFails = c.creationFails;
        rig.suppressor.enablesOnInstall = c.enablesOnInstall;
        rig.install();
        rig.run({
            flags(fnKey, fn, { "start" }),
            down(space, { "unavailable" }),
            up(space),
            down(space),
            up(space),
            flags(fnKey, none, { "finish" }),
            flags(fnKey, fn, { "start" }),
            down(space, { "unavailable" }),
            flags(fnKey, none, { "finish" }),
        });
        EXPECT_FALSE(rig.manager.isLocked());
    }
}

TEST(HotkeyManagerTest, HoldsNoLockKeyBackWhenTheLockIsOffOrNoCharacter)
{
    for (const bool lockOff : { true, false }) {
        SCOPED_TRACE(lockOff ? "lock switched off" : "lock bound to a modifier");
        Rig rig;
        if (lockOff)
            rig.manager.lockEnabled = false;
        else
            rig.manager.setLockKey("shift");
        rig.install();
        rig.run({
            flags(fnKey, fn, { "start" }),
            down(space),
            up(space),
            flags(fnKey, none, { "finish" }),
        });
        EXPECT_EQ(rig.suppressor.installCount(), 0);
    }
}

TEST(HotkeyManagerTest, NeverTakesTheDictationKeyItselfAsTheLock)
{
    for (const auto* name : { "space", "f13" }) {
        SCOPED_TRACE(name);
        Rig rig;
        rig.manager.setPushToTalkKey(name);
        rig.manager.setLockKey(name);
        rig.install();
        const auto key = rig.manager.pushToTalk().code();
        rig.run({
            down(key, { "start" }),
            down(key),
            down(key),
            down(key),
            up(key, { "finish" }),
        });
        EXPECT_EQ(rig.suppressor.installCount(), 0);
        EXPECT_FALSE(rig.manager.isLocked());
    }
}

TEST(HotkeyManagerTest, EscapeCancelsOnceAfterATake)
{
    Rig rig;
    rig.install();
    rig.run({
        down(escape),
        flags(fnKey, fn, { "start" }),
        down(escape, { "cancel" }),
        down(escape),
        flags(fnKey, none),
        flags(fnKey, fn, { "start" }),
        flags(fnKey, none, { "finish" }),
        down(escape, { "cancel" }),
        down(escape),
        down(escape),
    });

    // Another route's take is cancelled by every Escape while it lasts.
    rig.externalRide = true;
    rig.run({ down(escape, { "cancel" }), down(escape, { "cancel" }) });
    rig.externalRide = false;
    rig.run({ down(escape) });
}

TEST(HotkeyManagerTest, AsksAboutOtherTakesOnEveryEscape)
{
    Rig rig;
    rig.install();
    const auto asked = [&](const Step& step) {
        const int before = rig.externalAsks;
        rig.run({ step });
        return rig.externalAsks > before;
    };
    EXPECT_TRUE(asked(down(escape)));
    rig.run({ flags(fnKey, fn, { "start" }) });
    EXPECT_TRUE(asked(down(escape, { "cancel" })));
    EXPECT_TRUE(asked(down(escape)));
    EXPECT_FALSE(asked(down(space)));
}

TEST(HotkeyManagerTest, OtherRoutesEndTheTakeWithoutCallbacks)
{
    Rig rig;
    rig.install();
    rig.run({ flags(fnKey, fn, { "start" }), down(space, { "lock" }, false), up(space, {}, false) });
    rig.manager.noteRideFinished();
    EXPECT_TRUE(rig.take().empty());
    EXPECT_FALSE(rig.manager.isLocked());
    EXPECT_FALSE(rig.suppressor.isInstalled());
    rig.run({ flags(fnKey, none), down(escape, { "cancel" }), down(escape) });

    rig.run({ flags(fnKey, fn, { "start" }) });
    rig.manager.noteRideCancelled();
    EXPECT_TRUE(rig.take().empty());
    rig.run({ flags(fnKey, none), down(escape) });
}

TEST(HotkeyManagerTest, TheSelectionChordGivesWayToADictationKeyWithinIt)
{
    struct Case {
        const char* pushToTalk;
        const char* chord;
        std::vector<Step> press;
        Calls calls;
    };
    const Case cases[] = {
        { "fn", "left-opt", { flags(leftOpt, opt) }, { "polish" } },
        { "shift", "left-opt", { flags(leftOpt, opt) }, { "polish" } },
        { "f13", "left-opt", { flags(leftOpt, opt) }, { "polish" } },
        { "opt", "left-opt", { flags(leftOpt, opt) }, { "start" } },
        { "opt", "right-opt", { flags(rightOpt, opt) }, { "start" } },
        { "cmd", "ctrl+opt", { flags(leftCtrl, ctrl), flags(leftOpt, ctrl | opt) }, { "polish" } },
        { "ctrl+opt", "ctrl+opt", { flags(leftCtrl, ctrl), flags(leftOpt, ctrl | opt) }, { "start" } },
        { "opt", "ctrl+opt", { flags(leftCtrl, ctrl), flags(leftOpt, ctrl | opt) }, { "start" } },
        { "opt", "cmd+opt", { flags(leftCmd, cmd), flags(leftOpt, cmd | opt) }, { "start" } },
        { "cmd", "cmd+opt", { flags(leftOpt, opt), flags(leftCmd, opt | cmd) }, { "start" } },
        { "ctrl", "cmd+opt", { flags(leftCmd, cmd), flags(leftOpt, cmd | opt) }, { "polish" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pushToTalk) + " with " + c.chord);
        Rig rig;
        rig.manager.setPushToTalkKey(c.pushToTalk);
        rig.manager.setSelectionPolishKey(c.chord);
        rig.install();
        for (const auto& step : c.press)
            rig.send(step.event);
        EXPECT_EQ(rig.take(), c.calls);
    }
}

TEST(HotkeyManagerTest, AHeldSelectionChordSilencesTheDictationKeyUntilItIsReleased)
{
    Rig rig;
    rig.install();
    rig.run({
        flags(leftOpt, opt, { "polish" }),
        flags(fnKey, opt | fn),
        flags(fnKey, opt),
        flags(leftOpt, none, { "released" }),
        flags(fnKey, fn, { "start" }),
        flags(leftOpt, fn | opt),
        flags(fnKey, opt, { "finish" }),
        flags(leftOpt, none),
    });
}

TEST(HotkeyManagerTest, ARefusedSelectionChordReachesPushToTalk)
{
    for (const bool accepted : { true, false }) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        Rig rig;
        rig.polishAccepted = accepted;
        rig.manager.setPushToTalkKey("opt+caps");
        rig.install();
        rig.run({ flags(capsKey, caps) });
        rig.send({ KeyEvent::Kind::flagsChanged, leftOpt, caps | opt });
        EXPECT_EQ(rig.take(), (accepted ? Calls { "polish" } : Calls { "polish", "start" }));
    }
}

TEST(HotkeyManagerTest, TheSelectionChordIsIgnoredWhenOffOrDuringATake)
{
    Rig rig;
    rig.manager.selectionPolishEnabled = false;
    rig.install();
    rig.run({ flags(leftOpt, opt), flags(leftOpt, none) });
    rig.manager.selectionPolishEnabled = true;
    rig.manager.setPushToTalkKey("f13");
    rig.run({ down(f13, { "start" }), flags(leftOpt, opt), flags(leftOpt, none), up(f13, { "finish" }) });
}

TEST(HotkeyManagerTest, StoresOnlyKnownSelectionChords)
{
    Rig rig;
    rig.manager.setSelectionPolishKey("cmd+opt");
    EXPECT_EQ(rig.manager.selectionPolishKey(), "cmd+opt");
    rig.manager.setSelectionPolishKey("opt+cmd");
    EXPECT_EQ(rig.manager.selectionPolishKey(), "left-opt");
}

TEST(HotkeyManagerTest, ReusesASuppressionWhoseRemovalIsPending)
{
    Rig rig;
    rig.install();
    // The locked take ends while the lock key is still down, so the suppression stays for its release.
    rig.run({
        flags(fnKey, fn, { "start" }),
        down(space, { "lock" }, false),
        flags(fnKey, none),
        flags(fnKey, fn, { "finish" }),
        flags(fnKey, none),
    });
    EXPECT_TRUE(rig.suppressor.isInstalled());
    rig.run({ up(space, {}, false) });
    rig.run({ flags(fnKey, fn, { "start" }) });
    processMainQueue();
    EXPECT_TRUE(rig.suppressor.isInstalled());
    EXPECT_EQ(rig.suppressor.installCount(), 1);
    EXPECT_EQ(rig.manager.lockSuppressionStatus(), LockStatus::active);
    rig.run({ down(space, { "lock" }, false), up(space, {}, false), flags(fnKey, none),
        flags(fnKey, fn, { "finish" }) });
    EXPECT_FALSE(rig.suppressor.isInstalled());
    EXPECT_EQ(rig.manager.lockSuppressionStatus(), LockStatus::inactive);
}

TEST(HotkeyManagerTest, RemovesAPendingSuppressionRightAfterTheReleaseIsSwallowed)
{
    Rig rig;
    rig.install();
    rig.run({
        flags(fnKey, fn, { "start" }),
        down(space, { "lock" }, false),
        flags(fnKey, none),
        flags(fnKey, fn, { "finish" }),
        up(space, {}, false),
    });
    EXPECT_TRUE(rig.suppressor.isInstalled());
    processMainQueue();
    EXPECT_FALSE(rig.suppressor.isInstalled());
    EXPECT_EQ(rig.manager.lockSuppressionStatus(), LockStatus::inactive);
    rig.run({ down(space), up(space) });
}

TEST(HotkeyManagerTest, EnablesADisabledSuppressionAgainOrWarnsOnceWhenItIsLost)
{
    {
        SCOPED_TRACE("enabled again");
        Rig rig;
        rig.install();
        rig.run({ flags(fnKey, fn, { "start" }) });
        rig.suppressor.disable();
        EXPECT_TRUE(rig.take().empty());
        EXPECT_EQ(rig.manager.lockSuppressionStatus(), LockStatus::active);
        rig.run({ down(space, { "lock" }, false) });
    }
    {
        SCOPED_TRACE("lost");
        Rig rig;
        rig.suppressor.enableSucceeds = false;
        rig.install();
        rig.run({ flags(fnKey, fn, { "start" }) });
        rig.suppressor.disable();
        EXPECT_EQ(rig.take(), Calls { "unavailable" });
        EXPECT_EQ(rig.manager.lockSuppressionStatus(), LockStatus::unavailable);
        rig.run({ down(space), up(space), flags(fnKey, none, { "finish" }) });
        EXPECT_FALSE(rig.suppressor.isInstalled());
    }
    {
        SCOPED_TRACE("lost while its removal is pending");
        Rig rig;
        rig.suppressor.enableSucceeds = false;
        rig.install();
        rig.run({
            flags(fnKey, fn, { "start" }),
            down(space, { "lock" }, false),
            flags(fnKey, none),
            flags(fnKey, fn, { "finish" }),
        });
        rig.suppressor.disable();
        EXPECT_TRUE(rig.take().empty());
        processMainQueue();
        EXPECT_FALSE(rig.suppressor.isInstalled());
        rig.run({ up(space), flags(fnKey, none) });
    }
}

TEST(HotkeyManagerTest, IgnoresKeysWhileASettingsCaptureListens)
{
    Rig rig;
    rig.install();
    int cancelled = 0;
    ScopedLogCapture logs;
    rig.captures.begin([&] { ++cancelled; });
    rig.run({ flags(fnKey, fn), flags(fnKey, none), down(escape), down(f13) });
    rig.clock.advance(29s);
    rig.run({ flags(fnKey, fn), flags(fnKey, none) });
    EXPECT_EQ(cancelled, 0);
    rig.clock.advance(1s);
    rig.run({ flags(fnKey, fn, { "start" }) });
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(logs->count("hotkey capture session expired (stranded grab) — live hotkeys restored"), 1u);
    EXPECT_EQ(logs->count("hotkey events suppressed: a settings key capture is listening"), 1u);

    // A capture that a newer one evicted no longer silences anything once the newer one ends.
    const auto first = rig.captures.begin([&] { ++cancelled; });
    const auto second = rig.captures.begin(nullptr);
    EXPECT_EQ(cancelled, 2);
    rig.run({ flags(fnKey, none) });
    rig.captures.end(second);
    rig.captures.end(first);
    rig.run({ flags(fnKey, fn), flags(fnKey, none, { "finish" }) });
}

TEST(HotkeyManagerTest, ReArmsOnALayoutChangeOnlyWhenABindingChanged)
{
    Rig rig;
    rig.manager.setPushToTalkKey("a");
    rig.install();
    ScopedLogCapture logs;
    EXPECT_EQ(rig.manager.pushToTalk(), KeySpec::character(0));

    rig.layout->announceChange();
    EXPECT_EQ(rig.keys.startCount(), 1);
    EXPECT_FALSE(logs->contains("keyboard layout changed"));

    rig.layout->setMap(platform::CharacterMap { { U'a', 12 }, { U'q', 0 } });
    rig.layout->announceChange();
    EXPECT_EQ(rig.manager.pushToTalk(), KeySpec::character(12));
    EXPECT_EQ(rig.keys.startCount(), 2);
    EXPECT_EQ(logs->count("keyboard layout changed — hotkeys re-resolved and re-armed", LogLevel::info), 1u);
    rig.run({ down(0), down(12, { "start" }), up(12, { "finish" }) });
}

TEST(HotkeyManagerTest, FallsBackForUnbindableNamesAndTriesThemAgainOnTheNextLayout)
{
    Rig rig;
    rig.install();
    ScopedLogCapture logs;
    rig.manager.setPushToTalkKey("\u00e9");
    rig.manager.setLockKey("ctrl++");
    EXPECT_EQ(rig.manager.pushToTalk(), KeySpec::modifier(fn));
    EXPECT_EQ(rig.manager.lockKey(), KeySpec::character(space));
    EXPECT_EQ(rig.manager.pushToTalkName(), "\u00e9");
    EXPECT_EQ(rig.manager.lockKeyName(), "ctrl++");
    EXPECT_EQ(rig.manager.pushToTalkFallbackNotice(),
        "\u201c\u00e9\u201d isn't a key Tessary can bind on this keyboard layout \u2014 push-to-talk reset "
        "to Right "
        "Ctrl.");
    EXPECT_EQ(rig.manager.lockKeyFallbackNotice(),
        "\u201cctrl++\u201d isn't a key Tessary can bind on this keyboard layout \u2014 lock reset to "
        "space.");
    EXPECT_EQ(
        logs->count(
            "push-to-talk key \"\u00e9\" is not resolvable on the current keyboard layout — reset to fn",
            LogLevel::error),
        1u);
    EXPECT_EQ(
        logs->count("lock key \"ctrl++\" is not resolvable on the current keyboard layout — reset to space",
            LogLevel::error),
        1u);
    EXPECT_EQ(rig.keys.startCount(), 3);

    rig.layout->setMap(platform::CharacterMap { { U'\u00e9', 19 } });
    rig.layout->announceChange();
    EXPECT_EQ(rig.manager.pushToTalk(), KeySpec::character(19));
    EXPECT_FALSE(rig.manager.pushToTalkFallbackNotice());
    EXPECT_TRUE(rig.manager.lockKeyFallbackNotice());
    EXPECT_EQ(rig.keys.startCount(), 4);
}

TEST(HotkeyManagerTest, RefreshesThePermissionStatusInEachState)
{
    {
        SCOPED_TRACE("not installed, trusted");
        Rig rig;
        EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::active);
        EXPECT_TRUE(rig.manager.isInstalled());
        EXPECT_TRUE(rig.keys.isListening());
        EXPECT_EQ(rig.take(), Calls { "status active" });
    }
    {
        SCOPED_TRACE("not installed, not trusted; then trusted");
        Rig rig;
        rig.trust.trusted = false;
        ScopedLogCapture logs;
        EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::needsPermission);
        EXPECT_TRUE(rig.manager.isInstalled());
        EXPECT_FALSE(rig.keys.isListening());
        EXPECT_EQ(logs->count("hotkeys not armed: Accessibility is not granted (status=needsPermission)",
                      LogLevel::info),
            1u);
        EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::needsPermission);
        EXPECT_EQ(rig.take(), Calls { "status needsPermission" });
        rig.trust.trusted = true;
        EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::active);
        EXPECT_TRUE(rig.keys.isListening());
        EXPECT_EQ(rig.take(), Calls { "status active" });
    }
    {
        SCOPED_TRACE("installed, active, trusted");
        Rig rig;
        rig.install();
        EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::active);
        EXPECT_EQ(rig.keys.startCount(), 1);
        EXPECT_TRUE(rig.take().empty());
    }
}

TEST(HotkeyManagerTest, TrustWithdrawnMidTakeFinishesItAndStopsListening)
{
    Rig rig;
    rig.install();
    rig.run({ flags(fnKey, fn, { "start" }), down(space, { "lock" }, false) });
    rig.trust.trusted = false;
    EXPECT_EQ(rig.manager.refreshPermissionStatus(), Status::needsPermission);
    EXPECT_EQ(rig.take(), (Calls { "finish", "status needsPermission" }));
    EXPECT_FALSE(rig.keys.isListening());
    EXPECT_FALSE(rig.suppressor.isInstalled());
    EXPECT_FALSE(rig.manager.isLocked());
    EXPECT_TRUE(rig.send({ KeyEvent::Kind::keyUp, space, none }));
}

TEST(HotkeyManagerTest, ClearsAStuckTakeAfterSleep)
{
    Rig rig;
    rig.install();
    ScopedLogCapture logs;
    rig.manager.clearStuckModifierState();
    EXPECT_TRUE(logs->records().empty());
    rig.run({ flags(fnKey, fn, { "start" }) });
    rig.manager.clearStuckModifierState();
    EXPECT_EQ(rig.take(), Calls { "finish" });
    EXPECT_EQ(
        logs->count("cleared stuck modifier/recording state after sleep or user switch", LogLevel::info), 1u);
    // The key, held again after wake, starts a new take.
    rig.run({ flags(fnKey, fn, { "start" }), flags(fnKey, none, { "finish" }) });
}

TEST(HotkeyManagerTest, OpensSettingsCapturesOnTheProcessWideGate)
{
    platform::FakeKeyEventSource keys;
    platform::FakeLockKeySuppressor suppressor;
    platform::FakeKeyboardLayoutSource layout;
    platform::FakeInputTrustProbe trust;
    HotkeyManager manager({ keys, suppressor, layout, trust });
    int starts = 0;
    manager.onStart = [&] { ++starts; };
    manager.install();

    int cancelled = 0;
    const auto token = HotkeyManager::beginCapture([&] { ++cancelled; });
    keys.send({ KeyEvent::Kind::flagsChanged, fnKey, fn });
    EXPECT_EQ(starts, 0);
    HotkeyManager::endCapture(token);
    HotkeyManager::endCapture(QUuid::createUuid());
    keys.send({ KeyEvent::Kind::flagsChanged, fnKey, fn });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(KeyCaptureGate::shared().latch().sessions.empty());
}

TEST(HotkeyManagerTest, PostsTheStatusNotificationProcessWide)
{
    auto& notification = HotkeyStatusNotification::shared();
    EXPECT_EQ(&notification, &HotkeyStatusNotification::shared());
    EXPECT_STREQ(HotkeyManager::statusChangedNotification, "wm.hotkeyStatusChanged");
    int posted = 0;
    const auto connection
        = QObject::connect(&notification, &HotkeyStatusNotification::posted, [&] { ++posted; });
    notification.post();
    QObject::disconnect(connection);
    EXPECT_EQ(posted, 1);
}

} // namespace
} // namespace tessary
