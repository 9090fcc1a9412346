#include "Pages/TierControlPlan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessary {
namespace {

using TierPlanTestPhase = ModelsPageSources::TierState::Phase;
using TierPlanTestKind = TierControlPlan::Kind;
using TierPlanTestTag = TierControlPlan::Tag;

ModelsPageSources::TierState tierPlanState(
    TierPlanTestPhase phase, double progress = 0, std::string caption = {})
{
    return { phase, 10, 100, progress, std::move(caption) };
}

TierControlPlan tierPlan(TierPlanTestKind kind)
{
    TierControlPlan plan;
    plan.kind = kind;
    return plan;
}

TierControlPlan tierPlanWith(TierPlanTestKind kind, const std::function<void(TierControlPlan&)>& edit)
{
    TierControlPlan plan = tierPlan(kind);
    edit(plan);
    return plan;
}

struct TierPlanCase {
    const char* name;
    std::optional<ModelsPageSources::TierState> state;
    bool deployed;
    bool updatable;
    bool tierActive;
    std::optional<std::string> activating;
    std::int64_t partialBytes;
    TierControlPlan expected;
};

TEST(TierControlPlan, FirstMatchingLineWins)
{
    auto failed = tierPlanWith(TierPlanTestKind::failure, [](auto& p) { p.message = "Disk full"; });
    auto downloading = tierPlanWith(TierPlanTestKind::downloading, [](auto& p) {
        p.progress = 0.4;
        p.caption = "40 of 100 MB";
    });
    auto verifying = tierPlanWith(TierPlanTestKind::preparing, [](auto& p) {
        p.progress = 1;
        p.caption = "Verifying";
    });
    auto idleCaption = tierPlanWith(TierPlanTestKind::idleCaption, [](auto& p) { p.caption = "Queued"; });
    auto download = tierPlanWith(TierPlanTestKind::restingMissing, [](auto& p) { p.mainTitle = "Download"; });
    auto resume = tierPlanWith(TierPlanTestKind::restingMissing, [](auto& p) {
        p.mainTitle = "Resume";
        p.offersCancel = true;
    });
    auto makeActive = tierPlanWith(
        TierPlanTestKind::restingDeployed, [](auto& p) { p.tag = TierPlanTestTag::makeActive; });
    auto makeActiveDisabled
        = tierPlanWith(TierPlanTestKind::restingDeployed, [](auto& p) { p.makeActiveEnabled = false; });
    auto active
        = tierPlanWith(TierPlanTestKind::restingDeployed, [](auto& p) { p.tag = TierPlanTestTag::active; });
    auto warming
        = tierPlanWith(TierPlanTestKind::restingDeployed, [](auto& p) { p.tag = TierPlanTestTag::warming; });
    auto updateActive = tierPlanWith(TierPlanTestKind::restingDeployed, [](auto& p) {
        p.tag = TierPlanTestTag::active;
        p.offersUpdate = true;
    });

    const TierPlanCase cases[] = {
        { "failure beats everything", tierPlanState(TierPlanTestPhase::failed("Disk full")), true, true, true,
            "q", 5, failed },
        { "paused", tierPlanState(TierPlanTestPhase::paused("Paused")), false, false, false, {}, 5,
            tierPlan(TierPlanTestKind::paused) },
        { "paused while deployed", tierPlanState(TierPlanTestPhase::paused("P")), true, true, true, {}, 0,
            tierPlan(TierPlanTestKind::paused) },
        { "downloading",
            tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::downloading), 0.4, "40 of 100 MB"),
            false, false, false, {}, 5, downloading },
        { "verifying",
            tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::verifying), 1, "Verifying"), false,
            false, false, {}, 0, verifying },
        { "unpacking",
            tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::unpacking), 1, "Verifying"), true,
            false, false, {}, 0, verifying },
        { "idle with a caption",
            tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::idle), 0.7, "Queued"), true, false,
            true, {}, 0, idleCaption },
        { "idle, empty caption, missing", tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::idle)),
            false, false, false, {}, 0, download },
        { "no entry, missing", std::nullopt, false, false, false, {}, 0, download },
        { "no entry, parts on disk", std::nullopt, false, false, false, {}, 1, resume },
        { "ready before the manifest is read again",
            tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::ready)), false, false, false, {}, 0,
            download },
        { "updatable but missing shows no update", std::nullopt, false, true, true, {}, 0, download },
        { "deployed, inactive", std::nullopt, true, false, false, {}, 0, makeActive },
        { "deployed, inactive, parts ignored", std::nullopt, true, false, false, {}, 9, makeActive },
        { "deployed, active", tierPlanState(TierPlanTestPhase::of(TierPlanTestPhase::Kind::ready)), true,
            false, true, {}, 0, active },
        { "deployed, updatable", std::nullopt, true, true, true, {}, 0, updateActive },
        { "this tier activating, though active", std::nullopt, true, false, true, "q", 0, warming },
        { "another tier activating", std::nullopt, true, false, false, "other", 0, makeActiveDisabled },
        { "another tier activating, this active", std::nullopt, true, false, true, "other", 0, active },
    };
    for (const TierPlanCase& c : cases) {
        PolishTier tier { .id = "q", .name = "Q", .active = c.tierActive };
        int asked = 0;
        auto plan = TierControlPlan::choose(
            c.state, tier, c.deployed, c.updatable, c.activating,
            [&] {
                ++asked;
                return c.partialBytes;
            },
            "Download");
        EXPECT_EQ(plan, c.expected) << c.name;
        bool needsParts = plan.kind == TierPlanTestKind::restingMissing;
        EXPECT_EQ(asked, needsParts ? 1 : 0) << c.name << ": the parts folder is listed only when it decides";
    }
}

TEST(TierControlPlan, DownloadTitleIsTheCallersUntilPartsExist)
{
    PolishTier tier { .id = "qwen2b", .name = "Q2" };
    auto plan = TierControlPlan::choose(
        std::nullopt, tier, false, false, {}, [] { return 0; }, "Download Q2");
    EXPECT_EQ(plan.mainTitle, "Download Q2");
    plan = TierControlPlan::choose(
        std::nullopt, tier, false, false, {}, [] { return 1; }, "Download Q2");
    EXPECT_EQ(plan.mainTitle, "Resume");
}

} // namespace
} // namespace tessary
