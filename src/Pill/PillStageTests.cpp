#include "Pill/PillControllerHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Severity = PillController::NoticeSeverity;

constexpr std::array<PillState, 8> modes { PillState::micro, PillState::prompt, PillState::rec,
    PillState::lock, PillState::stt, PillState::polish, PillState::paste, PillState::cancel };

struct Flags {
    bool polishingSelection;
    bool warming;
    bool recordingModelWarming;
    bool locked;
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const PillController& pill)
{
    return { pill.polishingSelection(), pill.warming(), pill.recordingModelWarming(), pill.locked() };
}

// One stage against the eight modes, in the order of `modes`. `applied`: 'A' applied, '-' dropped.
// `watchdog`: when, counted from the stage, the pill gives up on processing: '1' after 60 s, '3' after 180 s,
// '0' never. A watchdog armed before the stage counts too (the modes stt and polish have one running).
struct StageRow {
    const char* name;
    DictationStage stage;
    const char* applied;
    std::optional<PillState> result; // the mode after an applied stage; none: the mode stays
    // What an applied stage leaves, as a function of the flags before it.
    Flags (*flags)(Flags before);
    const char* watchdog;

    friend void PrintTo(const StageRow& row, std::ostream* out) { *out << row.name; }
};

Flags unchanged(Flags before)
{
    return before;
}

const StageRow stageRows[] = {
    { "notice", DictationStage::notice("no microphone"), "AAAAAAA-", std::nullopt, unchanged, "00001300" },
    { "info", DictationStage::info("model ready"), "AAAAAAA-", std::nullopt, unchanged, "00001300" },
    { "copyOffer", DictationStage::copyOffer("lost words", "No paste area selected"), "AAAAAAA-",
        std::nullopt, unchanged, "00001300" },
    { "recordingWarmup", DictationStage::recordingWarmup(), "--AA----", std::nullopt,
        [](Flags f) {
            return Flags { f.polishingSelection, f.warming, true, f.locked };
        },
        "00001300" },
    { "recordingReady", DictationStage::recordingReady(), "--AA----", std::nullopt,
        [](Flags f) {
            return Flags { f.polishingSelection, f.warming, false, f.locked };
        },
        "00001300" },
    { "transcribing", DictationStage::transcribing(), "AAAAAAAA", PillState::stt,
        [](Flags f) {
            return Flags { false, false, false, f.locked };
        },
        "11111111" },
    { "warming", DictationStage::warming(), "AAAAAAAA", PillState::polish,
        [](Flags f) {
            return Flags { f.polishingSelection, true, false, f.locked };
        },
        "33333333" },
    { "polishing", DictationStage::polishing(), "AAAAAAAA", PillState::polish,
        [](Flags f) {
            return Flags { false, false, f.recordingModelWarming, f.locked };
        },
        "33333333" },
    { "polishingSelection", DictationStage::polishingSelection(), "AAAAAAAA", PillState::polish,
        [](Flags f) {
            return Flags { true, false, f.recordingModelWarming, f.locked };
        },
        "33333333" },
    { "done", DictationStage::done(), "AAAAAAAA", PillState::micro, [](Flags) { return Flags {}; },
        "00000000" },
    { "failed", DictationStage::failed(), "AAAAAAA-", PillState::micro, [](Flags) { return Flags {}; },
        "00000000" },
};

class PillStageMapping : public PillControllerHarness, public ::testing::WithParamInterface<StageRow> {
protected:
    // Models still warming while recording, so that the stages' effect on the flag shows.
    void enterWarm(PillState mode)
    {
        enter(mode);
        if (mode == PillState::rec || mode == PillState::lock) {
            pill->applyStage(DictationStage::recordingWarmup());
            ASSERT_TRUE(pill->recordingModelWarming());
            settle();
        }
    }
};

TEST_P(PillStageMapping, EachModeAppliesOrDropsTheStage)
{
    const StageRow& row = GetParam();
    for (std::size_t column = 0; column < modes.size(); ++column) {
        PillState mode = modes[column];
        SCOPED_TRACE(std::string(rawValue(mode)));
        pill->abort();
        settle();
        player.finishPlaying();
        int playsBefore = int(player.plays().size());
        enterWarm(mode);
        pill->applyStage(DictationStage::notice("earlier"));
        announcer.clear();
        Flags before = flagsOf(*pill);
        bool applied = row.applied[column] == 'A';

        pill->applyStage(row.stage);

        EXPECT_TRUE(commands.empty()) << "a stage sends no command";
        EXPECT_EQ(pill->state(), applied && row.result ? *row.result : mode);
        EXPECT_EQ(flagsOf(*pill), applied ? row.flags(before) : before);
        if (!applied) {
            EXPECT_EQ(pill->notice(),
                mode == PillState::cancel ? std::nullopt : std::optional<std::string>("earlier"));
            EXPECT_FALSE(pill->copyOfferText());
            EXPECT_TRUE(announcer.announcements().empty());
        } else if (row.stage.isMessage()) {
            bool offer = row.stage.kind == DictationStage::Kind::copyOffer;
            EXPECT_EQ(pill->copyOfferText(), offer ? std::optional<std::string>("lost words") : std::nullopt);
            EXPECT_EQ(pill->notice(), offer ? std::nullopt : std::optional<std::string>(row.stage.text));
            if (row.stage.kind == DictationStage::Kind::info) {
                EXPECT_EQ(pill->noticeSeverity(), Severity::info);
            }
            EXPECT_EQ(announcer.announcements().size(), 1u);
        } else {
            EXPECT_FALSE(pill->notice()) << "an applied progress stage clears the notice";
        }
        bool cue = applied && row.stage.kind == DictationStage::Kind::done;
        EXPECT_EQ(int(player.plays().size()) - playsBefore,
            cue || (applied && row.stage.kind == DictationStage::Kind::copyOffer) ? 1 : 0);

        std::optional<std::chrono::seconds> limit;
        if (row.watchdog[column] == '1') {
            limit = 60s;
        } else if (row.watchdog[column] == '3') {
            limit = 180s;
        }
        if (limit) {
            advance(*limit - 1ms);
            EXPECT_EQ(announcedCount(tooLong), 0u);
            EXPECT_NE(pill->state(), PillState::micro);
            advance(1ms);
            EXPECT_EQ(announcedCount(tooLong), 1u);
            EXPECT_EQ(pill->state(), PillState::micro);
            EXPECT_EQ(pill->notice(), tooLong);
            EXPECT_EQ(pill->noticeSeverity(), Severity::failure);
            EXPECT_FALSE(pill->warming());
        } else {
            advance(181s);
            EXPECT_EQ(announcedCount(tooLong), 0u);
        }
        EXPECT_TRUE(commands.empty()
            || (mode == PillState::cancel && commands == std::vector<std::string> { "discardDictation" }))
            << "the watchdog sends no command; only the cancel bar's end drops the held take";
    }
}

INSTANTIATE_TEST_SUITE_P(AllStages, PillStageMapping, ::testing::ValuesIn(stageRows),
    [](const auto& info) { return std::string(info.param.name); });

class PillStageTest : public PillControllerHarness { };

TEST_F(PillStageTest, RecordingWarmupAfterTheKeyWasReleasedKeepsTheWatchdog)
{
    enter(PillState::stt);
    advance(30s);
    pill->applyStage(DictationStage::recordingWarmup());
    EXPECT_FALSE(pill->recordingModelWarming());
    advance(30s);
    EXPECT_EQ(pill->notice(), tooLong) << "60 s after the key release, not after the dropped stage";
}

TEST_F(PillStageTest, TranscribingAgainRestartsTheMinuteWithoutAModeChange)
{
    enter(PillState::stt);
    advance(50s);
    pill->applyStage(DictationStage::transcribing());
    EXPECT_TRUE(stateChanges.empty());
    advance(59s);
    EXPECT_EQ(pill->state(), PillState::stt);
    advance(1s);
    EXPECT_EQ(pill->notice(), tooLong);
}

TEST_F(PillStageTest, PolishingAfterWarmingRestartsTheLongLimit)
{
    enter(PillState::stt);
    pill->applyStage(DictationStage::warming());
    EXPECT_TRUE(pill->warming());
    advance(100s);
    pill->applyStage(DictationStage::polishing());
    EXPECT_FALSE(pill->warming());
    EXPECT_EQ(pill->state(), PillState::polish);
    advance(179s);
    EXPECT_EQ(pill->state(), PillState::polish);
    advance(1s);
    EXPECT_EQ(pill->notice(), tooLong);
}

TEST_F(PillStageTest, AFailureThenItsNoticeRestsWithTheShortText)
{
    enter(PillState::polish);
    pill->applyStage(DictationStage::copyOffer("text", "heading"));
    pill->applyStage(DictationStage::failed());
    pill->applyStage(DictationStage::notice("polish failed"));
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_EQ(pill->notice(), "polish failed");
    settle();
    EXPECT_FALSE(pill->landing()) << "a failure does not land";
    EXPECT_TRUE(player.plays().size() == 1u) << "only the offer's cue";
    advance(2600ms);
    EXPECT_FALSE(pill->notice());
}

TEST_F(PillStageTest, DonePlaysNothingWithSoundsOff)
{
    state.setSoundsEnabled(false);
    enter(PillState::stt);
    pill->applyStage(DictationStage::done());
    EXPECT_TRUE(player.plays().empty());
    settle();
    EXPECT_TRUE(pill->landing());
}

TEST_F(PillStageTest, ALandingFromPasteNeedsNoSuccessMark)
{
    enter(PillState::paste);
    pill->applyStage(DictationStage::failed());
    settle();
    EXPECT_TRUE(pill->landing()) << "a change from paste to rest lands";
}

} // namespace
} // namespace tessary
