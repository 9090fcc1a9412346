#include "Pages/TierManifestReloads.h"
#include "Pages/TierPhaseWatch.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using PageStateTestPhase = ModelsPageSources::TierState::Phase;

TierManifest manifestNaming(const std::string& tier)
{
    TierManifest manifest;
    manifest.tiers[tier] = ManifestTier { .displayName = tier, .folder = tier, .version = "1", .blurb = "" };
    return manifest;
}

TEST(TierManifestReloads, OnlyTheNewestStartedReadIsKept)
{
    TierManifestReloads reloads;
    auto older = reloads.begin();
    auto newer = reloads.begin();
    EXPECT_TRUE(reloads.finish(newer, manifestNaming("qwen2b")));
    EXPECT_FALSE(reloads.finish(older, std::nullopt)) << "a late read of the old file";
    ASSERT_TRUE(reloads.manifest().has_value());
    EXPECT_TRUE(reloads.manifest()->tiers.contains("qwen2b"));

    auto latest = reloads.begin();
    EXPECT_FALSE(reloads.finish(newer, manifestNaming("stale")));
    EXPECT_TRUE(reloads.finish(latest, std::nullopt)) << "the newest read may find no file";
    EXPECT_FALSE(reloads.manifest().has_value());
}

TEST(TierPhaseWatch, PhasesAreEqualByCaseAndMessage)
{
    EXPECT_EQ(PageStateTestPhase::failed("a"), PageStateTestPhase::failed("a"));
    EXPECT_NE(PageStateTestPhase::failed("a"), PageStateTestPhase::failed("b"));
    EXPECT_NE(PageStateTestPhase::paused("a"), PageStateTestPhase::failed("a"));
    EXPECT_NE(PageStateTestPhase::of(PageStateTestPhase::Kind::downloading),
        PageStateTestPhase::of(PageStateTestPhase::Kind::verifying));
    PageStateTestPhase idle = PageStateTestPhase::of(PageStateTestPhase::Kind::idle);
    PageStateTestPhase idleWithLeftover { PageStateTestPhase::Kind::idle, "left over" };
    EXPECT_EQ(idle, idleWithLeftover) << "only failed and paused carry a message";

    TierPhaseWatch watch;
    EXPECT_FALSE(watch.receive({}));
    ModelsPageSources::TierStates states { { "a",
        { PageStateTestPhase::of(PageStateTestPhase::Kind::downloading), 1, 9, 0.1, "x" } } };
    EXPECT_TRUE(watch.receive(states));
    states["a"].bytesDownloaded = 5;
    states["a"].caption = "y";
    EXPECT_FALSE(watch.receive(states));
    states["b"] = { PageStateTestPhase::of(PageStateTestPhase::Kind::downloading) };
    EXPECT_TRUE(watch.receive(states)) << "a new tier";
    states.erase("a");
    EXPECT_TRUE(watch.receive(states)) << "a tier gone";
}

} // namespace
} // namespace tessary
