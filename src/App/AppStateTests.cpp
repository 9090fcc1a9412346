#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessary {

void PrintTo(const RecordingRetention& retention, std::ostream* out)
{
    *out << retention.rawValue();
}

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* automatic = "Automatic (system input)";

const std::vector<std::string> persistedKeysInOrder { "wm.pushToTalkKey", "wm.selectionPolishEnabled",
    "wm.selectionPolishKey", "wm.lockKey", "wm.lockKeyEnabled", "wm.microphone", "wm.keepMicrophoneReady",
    "wm.language", "wm.pillVisible", "wm.pillRestHidden", "wm.soundsEnabled", "wm.polishEnabled",
    "wm.defaultStyle", "wm.insertMethod", "wm.launchAtLogin", "wm.showDockIcon", "wm.appLanguage",
    "wm.categoryStyles", "wm.saveRecordings", "wm.recordingRetention", "wm.lastFiniteRetentionCount",
    "wm.byAppStylesEnabled", "wm.activeTierID" };

std::map<AppCategory, WritingStyle> allGeneral()
{
    return { { AppCategory::messaging, WritingStyle::general }, { AppCategory::mail, WritingStyle::general },
        { AppCategory::docs, WritingStyle::general }, { AppCategory::social, WritingStyle::general } };
}

std::vector<std::string> activeTierIDs(const AppState& state)
{
    std::vector<std::string> ids;
    for (const auto& tier : state.polishTiers()) {
        if (tier.active) {
            ids.push_back(tier.id);
        }
    }
    return ids;
}

class AppStateTest : public ::testing::Test {
protected:
    // Ends the states and lets their toast timers finish before the clock goes away.
    void TearDown() override
    {
        states_.clear();
        testing::drainMainLoop();
    }

    AppState& makeState()
    {
        states_.push_back(std::make_unique<AppState>(
            store_, clock_, pasteboard_, storeFiles_.files(), storeFiles_.dataFolder()));
        return *states_.back();
    }

    MemorySettingsStore store_;
    ManualClock clock_;
    testing::TestStoreFiles storeFiles_;
    FakeGeneralPasteboard pasteboard_;
    std::vector<std::unique_ptr<AppState>> states_;
};

TEST_F(AppStateTest, AnEmptyStoreGivesEveryInitialValue)
{
    auto& state = makeState();
    EXPECT_EQ(state.pane(), Pane::home);
    EXPECT_FALSE(state.sidebarCollapsed());
    EXPECT_FALSE(state.toast());
    EXPECT_FALSE(state.confirm());
    EXPECT_FALSE(state.moreMenu());
    EXPECT_FALSE(state.hotkeysPaused());
    EXPECT_EQ(state.pushToTalkKey(), "fn");
    EXPECT_TRUE(state.selectionPolishEnabled());
    EXPECT_EQ(state.selectionPolishKey(), "left-opt");
    EXPECT_EQ(state.lockKey(), "space");
    EXPECT_TRUE(state.lockKeyEnabled());
    EXPECT_EQ(state.microphone(), automatic);
    EXPECT_EQ(state.language(), "English");
    EXPECT_TRUE(state.pillVisible());
    EXPECT_FALSE(state.pillRestHidden());
    EXPECT_FALSE(state.keepMicrophoneReady());
    EXPECT_TRUE(state.soundsEnabled());
    EXPECT_TRUE(state.polishEnabled());
    EXPECT_FALSE(state.activatingTierID());
    EXPECT_FALSE(state.activeStyleOverride());
    EXPECT_EQ(state.defaultStyle(), WritingStyle::general);
    EXPECT_EQ(state.categoryStyles(), allGeneral());
    EXPECT_EQ(state.insertMethod(), InsertMethod::paste);
    EXPECT_FALSE(state.launchAtLogin());
    EXPECT_FALSE(state.isChangingLoginItem());
    EXPECT_TRUE(state.showDockIcon());
    EXPECT_EQ(state.appLanguage(), "English");
    EXPECT_TRUE(state.byAppStylesEnabled());
    EXPECT_FALSE(state.saveRecordings());
    EXPECT_EQ(state.recordingRetention(), RecordingRetention::months(3));
    EXPECT_FALSE(state.lastFiniteRetentionCount());
    ASSERT_EQ(state.polishTiers().size(), 1u);
    const auto& tier = state.polishTiers()[0];
    EXPECT_EQ(tier.id, "qwen4b");
    EXPECT_EQ(tier.name, "D1 Azu");
    EXPECT_EQ(tier.blurb, "Fine-tuned 4 billion parameter model");
    EXPECT_DOUBLE_EQ(tier.diskGB, 2.161);
    EXPECT_TRUE(tier.installed);
    EXPECT_TRUE(tier.active);
    EXPECT_TRUE(state.sessions().entries().empty());
}

TEST_F(AppStateTest, LoadingAnEmptyStoreWritesExactlyFourKeys)
{
    makeState();
    EXPECT_THAT(store_.changeLog(),
        UnorderedElementsAre(
            "wm.microphone", "wm.automaticInputMigrationV1", "wm.keepMicrophoneReady", "wm.activeTierID"));
    EXPECT_EQ(store_.string("wm.microphone"), automatic);
    EXPECT_EQ(store_.boolean("wm.automaticInputMigrationV1"), true);
    EXPECT_EQ(store_.boolean("wm.keepMicrophoneReady"), false);
    EXPECT_EQ(store_.string("wm.activeTierID"), "qwen4b");
}

struct LoadCase {
    std::string name;
    std::function<void(SettingsStore&)> stored;
    std::function<void(const AppState&, const MemorySettingsStore&)> expect;

    friend void PrintTo(const LoadCase& load, std::ostream* out) { *out << load.name; }
};

class AppStateLoadTest : public AppStateTest, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(AppStateLoadTest, DecodesDefensively)
{
    GetParam().stored(store_);
    store_.clearChangeLog();
    auto& state = makeState();
    GetParam().expect(state, store_);
}

std::function<void(SettingsStore&)> storing(std::string key, SettingValue value)
{
    return [key, value](SettingsStore& store) { store.setValue(key, value); };
}

std::function<void(SettingsStore&)> storingMicrophone(SettingValue name, std::optional<bool> migrated)
{
    return [name, migrated](SettingsStore& store) {
        store.setValue("wm.microphone", name);
        if (migrated) {
            store.set("wm.automaticInputMigrationV1", *migrated);
        }
    };
}

std::function<void(const AppState&, const MemorySettingsStore&)> microphoneIs(std::string expected)
{
    return [expected](const AppState& state, const MemorySettingsStore& store) {
        EXPECT_EQ(state.microphone(), expected);
        EXPECT_EQ(store.string("wm.microphone"), expected);
        EXPECT_EQ(store.boolean("wm.automaticInputMigrationV1"), true);
    };
}

std::function<void(const AppState&, const MemorySettingsStore&)> categoryStylesAre(
    std::map<AppCategory, WritingStyle> expected)
{
    return [expected](const AppState& state, const MemorySettingsStore&) {
        EXPECT_EQ(state.categoryStyles(), expected);
    };
}

std::function<void(const AppState&, const MemorySettingsStore&)> retentionCountIs(std::optional<int> expected)
{
    return [expected](const AppState& state, const MemorySettingsStore&) {
        EXPECT_EQ(state.lastFiniteRetentionCount(), expected);
    };
}

std::function<void(const AppState&, const MemorySettingsStore&)> retentionIs(RecordingRetention expected)
{
    return [expected](const AppState& state, const MemorySettingsStore&) {
        EXPECT_EQ(state.recordingRetention(), expected);
    };
}

std::function<void(const AppState&, const MemorySettingsStore&)> activeTierIs(bool rewritten)
{
    return [rewritten](const AppState& state, const MemorySettingsStore& store) {
        EXPECT_THAT(activeTierIDs(state), ElementsAre("qwen4b"));
        EXPECT_EQ(store.string("wm.activeTierID"), "qwen4b");
        auto log = store.changeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "wm.activeTierID"), rewritten ? 1 : 0);
    };
}

SettingDictionary textEntries(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    SettingDictionary dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.emplace(key, std::string(value));
    }
    return dictionary;
}

INSTANTIATE_TEST_SUITE_P(Settings, AppStateLoadTest,
    ::testing::Values(
        LoadCase { "MicrophoneEmpty", storingMicrophone(std::string(), true), microphoneIs(automatic) },
        LoadCase { "MicrophoneSystemDefault", storingMicrophone(std::string("System default"), true),
            microphoneIs(automatic) },
        LoadCase { "BuiltInMicrophoneBeforeMigration",
            storingMicrophone(std::string("MacBook Pro Microphone"), std::nullopt), microphoneIs(automatic) },
        LoadCase { "BuiltInMicrophoneWithMigrationFalse",
            storingMicrophone(std::string("MacBook Pro Microphone"), false), microphoneIs(automatic) },
        LoadCase { "BuiltInMicrophoneAfterMigration",
            storingMicrophone(std::string("MacBook Pro Microphone"), true),
            microphoneIs("MacBook Pro Microphone") },
        LoadCase { "NamedMicrophoneKept", storingMicrophone(std::string("USB Audio Device"), std::nullopt),
            microphoneIs("USB Audio Device") },
        LoadCase {
            "MicrophoneOfWrongType", storingMicrophone(std::int64_t(3), true), microphoneIs(automatic) },
        LoadCase { "KeepMicrophoneReadyNeverSurvives", storing("wm.keepMicrophoneReady", true),
            [](const AppState& state, const MemorySettingsStore& store) {
                EXPECT_FALSE(state.keepMicrophoneReady());
                EXPECT_EQ(store.boolean("wm.keepMicrophoneReady"), false);
            } },
        LoadCase { "StoredFalseBool", storing("wm.selectionPolishEnabled", false),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_FALSE(state.selectionPolishEnabled());
            } },
        LoadCase { "BoolOfWrongTypeIgnored", storing("wm.selectionPolishEnabled", std::string("false")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_TRUE(state.selectionPolishEnabled());
            } },
        LoadCase { "TextKept", storing("wm.lockKey", std::string("right-opt")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.lockKey(), "right-opt");
            } },
        LoadCase { "TextOfWrongTypeIgnored", storing("wm.pushToTalkKey", true),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.pushToTalkKey(), "fn");
            } },
        LoadCase { "KnownStyle", storing("wm.defaultStyle", std::string("Formal")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.defaultStyle(), WritingStyle::formal);
            } },
        LoadCase { "StyleInLowerCaseIgnored", storing("wm.defaultStyle", std::string("casual")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.defaultStyle(), WritingStyle::general);
            } },
        LoadCase { "InsertMethodType", storing("wm.insertMethod", std::string("Type")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.insertMethod(), InsertMethod::type);
            } },
        LoadCase { "InsertMethodInLowerCaseIgnored", storing("wm.insertMethod", std::string("type")),
            [](const AppState& state, const MemorySettingsStore&) {
                EXPECT_EQ(state.insertMethod(), InsertMethod::paste);
            } },
        LoadCase { "UnknownCategoryDropped",
            storing("wm.categoryStyles", textEntries({ { "Mail", "Formal" }, { "Games", "Casual" } })),
            categoryStylesAre({ { AppCategory::mail, WritingStyle::formal } }) },
        LoadCase { "UnknownStyleDropped",
            storing("wm.categoryStyles", textEntries({ { "Mail", "Loud" }, { "Social", "Casual" } })),
            categoryStylesAre({ { AppCategory::social, WritingStyle::casual } }) },
        LoadCase { "EmptyCategoryStylesRemoveEveryEntry", storing("wm.categoryStyles", SettingDictionary {}),
            categoryStylesAre({}) },
        LoadCase { "NonTextCategoryEntryIgnoresAll",
            storing("wm.categoryStyles",
                SettingDictionary { { "Mail", std::string("Formal") }, { "Social", std::int64_t(3) } }),
            categoryStylesAre(allGeneral()) },
        LoadCase { "CategoryStylesOfWrongType", storing("wm.categoryStyles", std::string("Mail")),
            categoryStylesAre(allGeneral()) },
        LoadCase { "RetentionRead", storing("wm.recordingRetention", std::string("weeks:2")),
            retentionIs(RecordingRetention::weeks(2)) },
        LoadCase { "RetentionCapped", storing("wm.recordingRetention", std::string("months:99")),
            retentionIs(RecordingRetention::months(36)) },
        LoadCase { "RetentionForever", storing("wm.recordingRetention", std::string("forever")),
            retentionIs(RecordingRetention::forever()) },
        LoadCase { "RetentionUnknownIgnored", storing("wm.recordingRetention", std::string("fortnight")),
            retentionIs(RecordingRetention::months(3)) },
        LoadCase { "RetentionCountZero", storing("wm.lastFiniteRetentionCount", std::int64_t(0)),
            retentionCountIs(std::nullopt) },
        LoadCase { "RetentionCountNegative", storing("wm.lastFiniteRetentionCount", std::int64_t(-4)),
            retentionCountIs(std::nullopt) },
        LoadCase { "RetentionCountCapped", storing("wm.lastFiniteRetentionCount", std::int64_t(40)),
            retentionCountIs(12) },
        LoadCase { "RetentionCountKept", storing("wm.lastFiniteRetentionCount", std::int64_t(7)),
            retentionCountIs(7) },
        LoadCase { "RetentionCountOfWrongType", storing("wm.lastFiniteRetentionCount", std::string("7")),
            retentionCountIs(std::nullopt) },
        LoadCase {
            "OfferedTierKept", storing("wm.activeTierID", std::string("qwen4b")), activeTierIs(false) },
        LoadCase {
            "TierNotOfferedReplaced", storing("wm.activeTierID", std::string("qwen2b")), activeTierIs(true) },
        LoadCase {
            "TierOfWrongTypeReplaced", storing("wm.activeTierID", std::int64_t(4)), activeTierIs(true) }),
    [](const auto& info) { return info.param.name; });

// Sets every persisted setting away from its initial value.
void changeEverySetting(AppState& state)
{
    state.setPushToTalkKey("right-cmd");
    state.setSelectionPolishEnabled(false);
    state.setSelectionPolishKey("right-opt");
    state.setLockKey("tab");
    state.setLockKeyEnabled(false);
    state.setMicrophone("USB Audio Device");
    state.setLanguage("Deutsch");
    state.setPillVisible(false);
    state.setPillRestHidden(true);
    state.setSoundsEnabled(false);
    state.setPolishEnabled(false);
    state.setDefaultStyle(WritingStyle::casual);
    state.setCategoryStyles(
        { { AppCategory::mail, WritingStyle::formal }, { AppCategory::docs, WritingStyle::casual } });
    state.setInsertMethod(InsertMethod::type);
    state.setLaunchAtLogin(true);
    state.setShowDockIcon(false);
    state.setAppLanguage("Svenska");
    state.setByAppStylesEnabled(false);
    state.setSaveRecordings(true);
    state.setRecordingRetention(RecordingRetention::weeks(5));
    state.setLastFiniteRetentionCount(5);
}

TEST_F(AppStateTest, EverySettingSurvivesARestart)
{
    auto& first = makeState();
    changeEverySetting(first);
    auto& second = makeState();
    EXPECT_EQ(second.pushToTalkKey(), "right-cmd");
    EXPECT_FALSE(second.selectionPolishEnabled());
    EXPECT_EQ(second.selectionPolishKey(), "right-opt");
    EXPECT_EQ(second.lockKey(), "tab");
    EXPECT_FALSE(second.lockKeyEnabled());
    EXPECT_EQ(second.microphone(), "USB Audio Device");
    EXPECT_EQ(second.language(), "Deutsch");
    EXPECT_FALSE(second.pillVisible());
    EXPECT_TRUE(second.pillRestHidden());
    EXPECT_FALSE(second.soundsEnabled());
    EXPECT_FALSE(second.polishEnabled());
    EXPECT_EQ(second.defaultStyle(), WritingStyle::casual);
    EXPECT_EQ(second.categoryStyles(),
        (std::map<AppCategory, WritingStyle> {
            { AppCategory::mail, WritingStyle::formal }, { AppCategory::docs, WritingStyle::casual } }));
    EXPECT_EQ(second.insertMethod(), InsertMethod::type);
    EXPECT_TRUE(second.launchAtLogin());
    EXPECT_FALSE(second.showDockIcon());
    EXPECT_EQ(second.appLanguage(), "Svenska");
    EXPECT_FALSE(second.byAppStylesEnabled());
    EXPECT_TRUE(second.saveRecordings());
    EXPECT_EQ(second.recordingRetention(), RecordingRetention::weeks(5));
    EXPECT_EQ(second.lastFiniteRetentionCount(), 5);
    EXPECT_THAT(activeTierIDs(second), ElementsAre("qwen4b"));
}

TEST_F(AppStateTest, PersistWritesEveryKeyInOrderWhicheverSettingChanged)
{
    auto& state = makeState();
    store_.clearChangeLog();
    state.setSoundsEnabled(false);
    EXPECT_EQ(store_.changeLog(), persistedKeysInOrder);
    EXPECT_EQ(store_.string("wm.defaultStyle"), "General");
    EXPECT_EQ(store_.string("wm.insertMethod"), "Paste");
    EXPECT_EQ(store_.string("wm.recordingRetention"), "months:3");
    EXPECT_EQ(store_.dictionary("wm.categoryStyles"),
        textEntries({ { "Messages & chat", "General" }, { "Mail", "General" }, { "Docs & notes", "General" },
            { "Social", "General" } }));
    EXPECT_EQ(store_.string("wm.activeTierID"), "qwen4b");
}

TEST_F(AppStateTest, PersistRemovesTheOptionalKeysWhenAbsent)
{
    auto& state = makeState();
    state.setLastFiniteRetentionCount(4);
    EXPECT_EQ(store_.integer("wm.lastFiniteRetentionCount"), 4);

    auto tiers = state.polishTiers();
    for (auto& tier : tiers) {
        tier.active = false;
    }
    state.setPolishTiers(tiers);
    state.setLastFiniteRetentionCount(std::nullopt);
    EXPECT_FALSE(store_.contains("wm.lastFiniteRetentionCount"));
    EXPECT_FALSE(store_.contains("wm.activeTierID"));
}

TEST_F(AppStateTest, TheFirstActiveTierIsTheOneStored)
{
    auto& state = makeState();
    auto tiers = state.polishTiers();
    tiers.insert(tiers.begin(), PolishTier { "qwen2b", "N1 Flash", "", "", 0.965, true, false });
    tiers.push_back(PolishTier { "later", "Later", "", "", 1, true, true });
    state.setPolishTiers(tiers);
    state.persist();
    EXPECT_EQ(store_.string("wm.activeTierID"), "qwen4b");
}

TEST_F(AppStateTest, ChangingTheTierRowsAloneWritesNothing)
{
    auto& state = makeState();
    store_.clearChangeLog();
    auto tiers = state.polishTiers();
    tiers[0].active = false;
    state.setPolishTiers(tiers);
    EXPECT_TRUE(store_.changeLog().empty());
    EXPECT_EQ(store_.string("wm.activeTierID"), "qwen4b");
    state.persist();
    EXPECT_FALSE(store_.contains("wm.activeTierID"));
}

struct Assignment {
    std::string name;
    std::function<void(AppState&)> assign;
    void (AppState::*changed)();
    // The key and value written by the assignment; no key for fields that are not written through.
    std::optional<std::string> key;
    std::optional<SettingValue> written;
};

std::vector<Assignment> assignments()
{
    return {
        { "pushToTalkKey", [](AppState& s) { s.setPushToTalkKey("right-cmd"); },
            &AppState::pushToTalkKeyChanged, "wm.pushToTalkKey", std::string("right-cmd") },
        { "selectionPolishEnabled", [](AppState& s) { s.setSelectionPolishEnabled(false); },
            &AppState::selectionPolishEnabledChanged, "wm.selectionPolishEnabled", false },
        { "selectionPolishKey", [](AppState& s) { s.setSelectionPolishKey("right-opt"); },
            &AppState::selectionPolishKeyChanged, "wm.selectionPolishKey", std::string("right-opt") },
        { "lockKey", [](AppState& s) { s.setLockKey("tab"); }, &AppState::lockKeyChanged, "wm.lockKey",
            std::string("tab") },
        { "lockKeyEnabled", [](AppState& s) { s.setLockKeyEnabled(false); }, &AppState::lockKeyEnabledChanged,
            "wm.lockKeyEnabled", false },
        { "microphone", [](AppState& s) { s.setMicrophone("USB"); }, &AppState::microphoneChanged,
            "wm.microphone", std::string("USB") },
        { "language", [](AppState& s) { s.setLanguage("Deutsch"); }, &AppState::languageChanged,
            "wm.language", std::string("Deutsch") },
        { "pillVisible", [](AppState& s) { s.setPillVisible(false); }, &AppState::pillVisibleChanged,
            "wm.pillVisible", false },
        { "pillRestHidden", [](AppState& s) { s.setPillRestHidden(true); }, &AppState::pillRestHiddenChanged,
            "wm.pillRestHidden", true },
        { "keepMicrophoneReady", [](AppState& s) { s.setKeepMicrophoneReady(true); },
            &AppState::keepMicrophoneReadyChanged, "wm.keepMicrophoneReady", true },
        { "soundsEnabled", [](AppState& s) { s.setSoundsEnabled(false); }, &AppState::soundsEnabledChanged,
            "wm.soundsEnabled", false },
        { "polishEnabled", [](AppState& s) { s.setPolishEnabled(false); }, &AppState::polishEnabledChanged,
            "wm.polishEnabled", false },
        { "defaultStyle", [](AppState& s) { s.setDefaultStyle(WritingStyle::formal); },
            &AppState::defaultStyleChanged, "wm.defaultStyle", std::string("Formal") },
        { "categoryStyles",
            [](AppState& s) {
                s.setCategoryStyles({ { AppCategory::social, WritingStyle::casual } });
            },
            &AppState::categoryStylesChanged, "wm.categoryStyles", textEntries({ { "Social", "Casual" } }) },
        { "insertMethod", [](AppState& s) { s.setInsertMethod(InsertMethod::type); },
            &AppState::insertMethodChanged, "wm.insertMethod", std::string("Type") },
        { "launchAtLogin", [](AppState& s) { s.setLaunchAtLogin(true); }, &AppState::launchAtLoginChanged,
            "wm.launchAtLogin", true },
        { "showDockIcon", [](AppState& s) { s.setShowDockIcon(false); }, &AppState::showDockIconChanged,
            "wm.showDockIcon", false },
        { "appLanguage", [](AppState& s) { s.setAppLanguage("Español"); }, &AppState::appLanguageChanged,
            "wm.appLanguage", std::string("Español") },
        { "byAppStylesEnabled", [](AppState& s) { s.setByAppStylesEnabled(false); },
            &AppState::byAppStylesEnabledChanged, "wm.byAppStylesEnabled", false },
        { "saveRecordings", [](AppState& s) { s.setSaveRecordings(true); }, &AppState::saveRecordingsChanged,
            "wm.saveRecordings", true },
        { "recordingRetention", [](AppState& s) { s.setRecordingRetention(RecordingRetention::forever()); },
            &AppState::recordingRetentionChanged, "wm.recordingRetention", std::string("forever") },
        { "lastFiniteRetentionCount", [](AppState& s) { s.setLastFiniteRetentionCount(9); },
            &AppState::lastFiniteRetentionCountChanged, "wm.lastFiniteRetentionCount", std::int64_t(9) },
        { "pane", [](AppState& s) { s.setPane(Pane::history); }, &AppState::paneChanged },
        { "sidebarCollapsed", [](AppState& s) { s.setSidebarCollapsed(true); },
            &AppState::sidebarCollapsedChanged },
        { "toast", [](AppState& s) { s.setToast("Hello"); }, &AppState::toastChanged },
        { "confirm",
            [](AppState& s) {
                s.setConfirm(ConfirmRequest { QUuid::createUuid(), "Delete?" });
            },
            &AppState::confirmChanged },
        { "moreMenu", [](AppState& s) { s.setMoreMenu(MoreMenuRequest { QUuid::createUuid() }); },
            &AppState::moreMenuChanged },
        { "hotkeysPaused", [](AppState& s) { s.setHotkeysPaused(true); }, &AppState::hotkeysPausedChanged },
        { "polishTiers", [](AppState& s) { s.setPolishTiers({}); }, &AppState::polishTiersChanged },
        { "activatingTierID", [](AppState& s) { s.setActivatingTierID("qwen4b"); },
            &AppState::activatingTierIDChanged },
        { "activeStyleOverride", [](AppState& s) { s.setActiveStyleOverride(WritingStyle::casual); },
            &AppState::activeStyleOverrideChanged },
        { "isChangingLoginItem", [](AppState& s) { s.setIsChangingLoginItem(true); },
            &AppState::isChangingLoginItemChanged },
    };
}

TEST_F(AppStateTest, SettingsAreWrittenThroughAndNavigationIsNot)
{
    for (const auto& assignment : assignments()) {
        SCOPED_TRACE(assignment.name);
        auto& state = makeState();
        int signals = 0;
        QObject::connect(&state, assignment.changed, [&] { ++signals; });
        store_.clearChangeLog();
        assignment.assign(state);
        EXPECT_EQ(signals, 1);
        if (assignment.key) {
            EXPECT_EQ(store_.changeLog(), persistedKeysInOrder);
            EXPECT_EQ(store_.value(*assignment.key), assignment.written);
        } else {
            EXPECT_TRUE(store_.changeLog().empty());
        }
    }
}

TEST_F(AppStateTest, EveryFieldHasItsOwnSignal)
{
    auto list = assignments();
    for (std::size_t first = 0; first < list.size(); ++first) {
        for (std::size_t second = first + 1; second < list.size(); ++second) {
            EXPECT_NE(list[first].changed, list[second].changed)
                << list[first].name << " " << list[second].name;
        }
    }
}

struct StyleCase {
    std::string name;
    std::optional<WritingStyle> override;
    bool byAppStylesEnabled;
    std::optional<AppCategory> category;
    WritingStyle expected;

    friend void PrintTo(const StyleCase& style, std::ostream* out) { *out << style.name; }
};

class AppStateStyleTest : public AppStateTest, public ::testing::WithParamInterface<StyleCase> { };

TEST_P(AppStateStyleTest, ResolvesTheStyleOfATake)
{
    auto& state = makeState();
    state.setDefaultStyle(WritingStyle::casual);
    state.setCategoryStyles({ { AppCategory::mail, WritingStyle::formal } });
    state.setActiveStyleOverride(GetParam().override);
    state.setByAppStylesEnabled(GetParam().byAppStylesEnabled);
    EXPECT_EQ(state.resolvedStyle(GetParam().category), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Takes, AppStateStyleTest,
    ::testing::Values(
        StyleCase { "CategoryStyle", std::nullopt, true, AppCategory::mail, WritingStyle::formal },
        StyleCase { "CategoryWithoutEntry", std::nullopt, true, AppCategory::social, WritingStyle::casual },
        StyleCase { "NoCategory", std::nullopt, true, std::nullopt, WritingStyle::casual },
        StyleCase { "ByAppStylesOff", std::nullopt, false, AppCategory::mail, WritingStyle::casual },
        StyleCase { "OverrideWinsOverCategory", WritingStyle::general, true, AppCategory::mail,
            WritingStyle::general },
        StyleCase {
            "OverrideWithoutCategory", WritingStyle::formal, false, std::nullopt, WritingStyle::formal }),
    [](const auto& info) { return info.param.name; });

TEST_F(AppStateTest, ToastClearsAfterItsTime)
{
    auto& state = makeState();
    state.showToast("Copied to clipboard");
    testing::drainMainLoop();
    clock_.advance(AppState::toastDuration - 1ms);
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Copied to clipboard");
    clock_.advance(1ms);
    testing::drainMainLoop();
    EXPECT_FALSE(state.toast());
}

TEST_F(AppStateTest, ASecondToastRestartsTheTime)
{
    auto& state = makeState();
    state.showToast("First");
    testing::drainMainLoop();
    clock_.advance(1s);
    state.showToast("Second");
    testing::drainMainLoop();
    clock_.advance(1s);
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Second");
    clock_.advance(700ms - 1ms);
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Second");
    clock_.advance(1ms);
    testing::drainMainLoop();
    EXPECT_FALSE(state.toast());
}

TEST_F(AppStateTest, AnEarlierTimerThatFiresLateLeavesTheNewerToast)
{
    auto& state = makeState();
    state.showToast("First");
    clock_.advance(1s);
    state.showToast("Second");
    clock_.advance(700ms);
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Second");
    clock_.advance(1s);
    testing::drainMainLoop();
    EXPECT_FALSE(state.toast());
}

TEST_F(AppStateTest, AToastAssignedDirectlyStays)
{
    auto& state = makeState();
    state.setToast("Pinned");
    clock_.advance(10s);
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Pinned");
}

TEST_F(AppStateTest, DestroyingTheStateEndsItsToastTimer)
{
    makeState().showToast("Leaving");
    testing::drainMainLoop();
    ASSERT_EQ(clock_.sleeperCount(), 1u);
    states_.clear();
    testing::drainMainLoop();
    EXPECT_EQ(clock_.sleeperCount(), 0u);
    clock_.advance(AppState::toastDuration);
    testing::drainMainLoop();
}

TEST_F(AppStateTest, TheStoresLoadWhatAnEarlierRunSaved)
{
    DictationEntry entry;
    entry.polished = "Saved before.";
    makeState().sessions().add(entry);
    states_.back()->sessions().flushPendingSave();
    states_.clear();
    testing::drainMainLoop();

    auto& state = makeState();
    ASSERT_EQ(state.sessions().entries().size(), 1u);
    EXPECT_EQ(state.sessions().entries()[0].polished, "Saved before.");
}

TEST_F(AppStateTest, TheFirstFailedSaveOfTheRunShowsItsMessageAsTheToast)
{
    auto& state = makeState();
    // A file where the history folder belongs makes every history write fail.
    std::filesystem::create_directories(storeFiles_.dataFolder());
    std::ofstream(storeFiles_.dataFolder() / "history") << "in the way";
    state.sessions().add(DictationEntry {});
    state.sessions().flushPendingSave();
    testing::drainMainLoop();
    EXPECT_EQ(state.toast(), "Couldn't save — check disk space");

    clock_.advance(AppState::toastDuration);
    testing::drainMainLoop();
    state.sessions().addKeystrokesSaved(4);
    testing::drainMainLoop();
    EXPECT_FALSE(state.toast());
}

TEST_F(AppStateTest, ThePreviewTableServesUntilAnotherIsAssigned)
{
    auto& state = makeState();
    state.actions().copyText("hello");
    EXPECT_EQ(pasteboard_.text(), "hello");
    EXPECT_EQ(state.toast(), "Copied to clipboard");

    state.setActions(EngineActions {});
    state.actions().copyText("ignored");
    EXPECT_EQ(pasteboard_.writeCount(), 1);
}

TEST_F(AppStateTest, TheBugReportDraftIsMadeOnceAsABugReport)
{
    auto& state = makeState();
    auto& draft = state.bugReportDraft();
    EXPECT_EQ(draft.kindIndex(), 1);
    EXPECT_EQ(draft.successDelayNanos(), 1'200'000'000u);
    draft.setKindIndex(0);
    EXPECT_EQ(&state.bugReportDraft(), &draft);
    EXPECT_EQ(state.bugReportDraft().kindIndex(), 0);
}

TEST_F(AppStateTest, TheBugReportDraftSendsThroughTheSenderGivenAtLaunch)
{
    auto& state = makeState();
    auto& draft = state.bugReportDraft();
    draft.setMessage("It froze");
    draft.send();
    testing::pumpUntil([&] { return draft.phase() != FeedbackModel::Phase::sending; });
    EXPECT_EQ(draft.phase(), FeedbackModel::Phase::failed) << "no sender yet";

    std::vector<std::string> sent;
    state.setFeedbackSender(
        [&sent](std::string kind, std::string message, std::optional<std::string>) -> Async<bool> {
            sent.push_back(kind + ": " + message);
            co_return true;
        });
    draft.send();
    testing::pumpUntil([&] { return draft.phase() != FeedbackModel::Phase::sending; });
    EXPECT_EQ(draft.phase(), FeedbackModel::Phase::sent);
    EXPECT_EQ(sent, std::vector<std::string> { "bug: It froze" });
}

} // namespace
} // namespace tessary
