#include "Pages/SpeechCardPlan.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using SpeechPlanTestPhase = SpeechModelStatus::Phase;
using SpeechPlanTestControl = SpeechCardPlan::Control;

struct SpeechPlanCase {
    const char* name;
    SpeechPlanTestPhase phase;
    bool paused;
    bool canStart;
    std::int64_t partialBytes;
    std::optional<RemoteManifest> remote;
    bool gguf;
    // Expected:
    std::string status;
    SpeechPlanTestControl control;
    std::string mainTitle;
    bool report;
    bool cancel;
    bool pauseEnabled;
};

RemoteManifest speechPlanRemote(std::optional<std::int64_t> coreML, std::optional<std::int64_t> gguf)
{
    RemoteManifest remote;
    remote.parakeet = RemoteAsset { .unpackedBytes = coreML };
    remote.parakeetGGUF = RemoteAsset { .unpackedBytes = gguf };
    return remote;
}

TEST(SpeechCardPlan, FollowsThePhaseAndTheDisk)
{
    const SpeechPlanCase cases[] = {
        { "absent, nothing on disk", SpeechPlanTestPhase::absent(), false, true, 0, std::nullopt, false,
            "Disk size 483 MB", SpeechPlanTestControl::offer, "Download", false, false, true },
        { "absent, parts on disk", SpeechPlanTestPhase::absent(), false, true, 7, std::nullopt, false,
            "Disk size 483 MB", SpeechPlanTestControl::offer, "Download", false, true, true },
        { "paused", SpeechPlanTestPhase::absent(), true, true, 0, std::nullopt, false, "Disk size 483 MB",
            SpeechPlanTestControl::offer, "Resume", false, true, true },
        { "failed", SpeechPlanTestPhase::failed("Network lost"), false, true, 0, std::nullopt, false,
            "Network lost", SpeechPlanTestControl::offer, "Retry", true, false, true },
        { "failed while paused: Resume wins", SpeechPlanTestPhase::failed("Network lost"), true, true, 0,
            std::nullopt, false, "Network lost", SpeechPlanTestControl::offer, "Resume", true, true, true },
        { "no closures", SpeechPlanTestPhase::absent(), false, false, 7, std::nullopt, false,
            "Disk size 483 MB", SpeechPlanTestControl::notInstalled, "", false, false, true },
        { "failed, no closures", SpeechPlanTestPhase::failed("x"), true, false, 0, std::nullopt, false, "x",
            SpeechPlanTestControl::notInstalled, "", false, false, true },
        { "working", SpeechPlanTestPhase::working(0.5, "Downloading 50%"), false, true, 0, std::nullopt,
            false, "Downloading 50%", SpeechPlanTestControl::working, "", false, false, true },
        { "working, empty caption", SpeechPlanTestPhase::working(0.2, ""), false, true, 0, std::nullopt,
            false, "Downloading\u2026", SpeechPlanTestControl::working, "", false, false, true },
        { "working at the end", SpeechPlanTestPhase::working(1.0, "Compiling"), false, true, 0, std::nullopt,
            false, "Compiling", SpeechPlanTestControl::working, "", false, false, false },
        { "ready", SpeechPlanTestPhase::ready(), false, true, 0, std::nullopt, false, "Disk size 483 MB",
            SpeechPlanTestControl::active, "", false, false, true },
        { "remote without a size", SpeechPlanTestPhase::ready(), false, true, 0,
            speechPlanRemote(std::nullopt, 5), false, "Disk size 483 MB", SpeechPlanTestControl::active, "",
            false, false, true },
        { "remote size of zero", SpeechPlanTestPhase::absent(), false, true, 0, speechPlanRemote(0, 5), false,
            "Disk size 0 MB", SpeechPlanTestControl::offer, "Download", false, false, true },
        { "remote size", SpeechPlanTestPhase::ready(), false, true, 0, speechPlanRemote(1'260'000'000, 5),
            false, "Disk size 1.3 GB", SpeechPlanTestControl::active, "", false, false, true },
        { "GGUF package", SpeechPlanTestPhase::ready(), false, true, 0,
            speechPlanRemote(1'260'000'000, 612'400'000), true, "Disk size 612 MB",
            SpeechPlanTestControl::active, "", false, false, true },
    };
    for (const SpeechPlanCase& c : cases) {
        SpeechCardPlan::Inputs inputs { c.phase, c.paused, c.canStart, &c.remote, c.gguf,
            [&] { return c.partialBytes; } };
        SpeechCardPlan plan = SpeechCardPlan::of(inputs);
        EXPECT_EQ(plan.status, c.status) << c.name;
        EXPECT_EQ(plan.control, c.control) << c.name;
        EXPECT_EQ(plan.badgeActive, c.phase.kind == SpeechPlanTestPhase::Kind::ready) << c.name;
        if (c.control == SpeechPlanTestControl::offer) {
            EXPECT_EQ(plan.mainTitle, c.mainTitle) << c.name;
            EXPECT_EQ(plan.offersReport, c.report) << c.name;
            EXPECT_EQ(plan.offersCancel, c.cancel) << c.name;
        }
        if (c.control == SpeechPlanTestControl::working) {
            EXPECT_EQ(plan.pauseEnabled, c.pauseEnabled) << c.name;
            EXPECT_EQ(plan.caption, c.phase.text) << c.name;
            EXPECT_DOUBLE_EQ(plan.fraction, c.phase.fraction) << c.name;
        }
    }
}

TEST(SpeechCardPlan, AReadyModelShowsItsOwnSizeOnDisk)
{
    const std::optional<RemoteManifest> remote = speechPlanRemote(1'260'000'000, 612'400'000);
    const struct {
        const char* name;
        SpeechPlanTestPhase phase;
        std::optional<std::int64_t> installed;
        std::string status;
    } cases[] = {
        { "the embedded recogniser", SpeechPlanTestPhase::ready(), 51'000'000, "Disk size 51 MB" },
        { "the model's own size unknown", SpeechPlanTestPhase::ready(), std::nullopt, "Disk size 612 MB" },
        { "not installed: the package's size", SpeechPlanTestPhase::absent(), 51'000'000,
            "Disk size 612 MB" },
    };
    for (const auto& c : cases) {
        SpeechCardPlan::Inputs inputs { c.phase, false, true, &remote, true, [] { return std::int64_t(0); },
            c.installed };
        EXPECT_EQ(SpeechCardPlan::of(inputs).status, c.status) << c.name;
    }
}

TEST(SpeechCardPlan, TheEmbeddedRecogniserOffersTheServedModel)
{
    const std::optional<RemoteManifest> served = speechPlanRemote(std::nullopt, 612'400'000);
    const std::optional<RemoteManifest> runtimeOnly = [] {
        RemoteManifest remote;
        remote.parakeet = RemoteAsset {};
        return std::optional(remote);
    }();
    const std::optional<RemoteManifest> none;
    const struct {
        const char* name;
        bool runsEmbedded;
        bool canStart;
        const std::optional<RemoteManifest>* remote;
        SpeechPlanTestControl control;
    } cases[] = {
        { "embedded, the service offers the model", true, true, &served, SpeechPlanTestControl::offer },
        { "Parakeet installed", false, true, &served, SpeechPlanTestControl::active },
        { "embedded, no manifest", true, true, &none, SpeechPlanTestControl::active },
        { "embedded, only the other engine's package", true, true, &runtimeOnly,
            SpeechPlanTestControl::active },
        { "embedded, no download registered", true, false, &served, SpeechPlanTestControl::active },
    };
    for (const auto& c : cases) {
        SpeechCardPlan::Inputs inputs { SpeechPlanTestPhase::ready(), false, true, c.remote, true,
            [] { return std::int64_t(0); }, 51'000'000, c.runsEmbedded };
        inputs.canStart = c.canStart;
        const auto plan = SpeechCardPlan::of(inputs);
        EXPECT_EQ(plan.control, c.control) << c.name;
        EXPECT_TRUE(plan.badgeActive) << c.name << ": the running model stays marked active";
        EXPECT_EQ(plan.status, "Disk size 51 MB") << c.name << ": the size of the model that runs";
        if (c.control == SpeechPlanTestControl::offer) {
            EXPECT_EQ(plan.mainTitle, "Download Parakeet") << c.name;
            EXPECT_FALSE(plan.offersReport) << c.name;
        }
    }
}

TEST(SpeechCardPlan, PartsAreCountedOnlyWhenNotPaused)
{
    int asked = 0;
    std::optional<RemoteManifest> none;
    SpeechCardPlan::of({ SpeechPlanTestPhase::absent(), true, true, &none, false, [&] { return ++asked; } });
    EXPECT_EQ(asked, 0);
    SpeechCardPlan::of({ SpeechPlanTestPhase::absent(), false, true, &none, false, [&] { return ++asked; } });
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace tessary
