#include "Dictation/UnavailablePolish.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using wordmere::CleanupLevel;
using wordmere::TextCategory;
using wordmere::TextStyle;

struct PassThroughCase {
    bool polishEnabled;
    CleanupLevel cleanup;
    PolishPurpose purpose;
    const char* path;
};

TEST(UnavailablePolish, EveryTextPassesThroughWithThePathThatSaysWhy)
{
    const std::vector<PassThroughCase> cases {
        { false, CleanupLevel::light, PolishPurpose::dictation, "disabled" },
        { false, CleanupLevel::off, PolishPurpose::dictation, "disabled" },
        { true, CleanupLevel::off, PolishPurpose::dictation, "cleanupOff" },
        { true, CleanupLevel::medium, PolishPurpose::dictation, "notDeployed" },
        { false, CleanupLevel::off, PolishPurpose::selection, "notDeployed" },
    };
    UnavailablePolish polish;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<PolishStage> stages;
        auto result = testing::runOnMain([&]() -> Async<PolishResult> {
            co_return co_await polish.process("so um hello there", TextCategory::other, TextStyle::formal,
                c.cleanup, c.polishEnabled, "en", c.purpose,
                [&](PolishStage stage) { stages.push_back(stage); });
        });
        EXPECT_EQ(result.text, "so um hello there");
        EXPECT_EQ(result.path, c.path);
        EXPECT_FALSE(result.modelRan);
        EXPECT_FALSE(result.cold);
        EXPECT_EQ(stages, std::vector<PolishStage> { PolishStage::idle });
    }
}

TEST(UnavailablePolish, NoTierIsEverDeployedOrWarmed)
{
    UnavailablePolish polish;
    polish.reloadManifest();
    EXPECT_FALSE(polish.hasManifest());
    EXPECT_FALSE(polish.isActiveTierDeployed());
    EXPECT_FALSE(polish.activeTierResidentHint());
    EXPECT_FALSE(polish.hasBackgroundWarmTask());
    EXPECT_FALSE(testing::runOnMain(
        [&]() -> Async<bool> { co_return co_await polish.warmActiveTier(std::string("general"), false); }));
}

} // namespace
} // namespace tessary
