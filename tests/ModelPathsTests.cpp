#include "Delivery/ModelPaths.h"
#include "Speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

void makeBundle(const std::filesystem::path& folder)
{
    for (auto name :
        { "Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" }) {
        std::filesystem::create_directories(folder / name);
    }
    AtomicFile::write(folder / "parakeet_vocab.json", "{}");
}

TEST(ModelPaths, TheReviewRootMustLieInTheDataHomeOfAFastBuild)
{
    testing::SpeechTestFolder folder;
    auto data = folder.root() / "data";
    struct Case {
        bool fastBuild;
        std::string root;
        bool used;
    };
    const Case cases[] = {
        { true, (data / "review").string(), true },
        { false, (data / "review").string(), false },
        { true, "", false },
        { true, data.string(), false },
        { true, (data / ".." / "elsewhere").string(), false },
        { true, "/tmp/review", false },
        { true, "review", false },
    };
    for (const auto& c : cases) {
        BuildInfo build;
        build.TSFastBuild = c.fastBuild;
        build.TSReviewModelRoot = c.root;
        EXPECT_EQ(ModelPaths::reviewModelRoot(build).has_value(), c.used) << c.root;
        EXPECT_EQ(ModelPaths::modelsRoot(build), c.used ? std::filesystem::path(c.root) : folder.modelsRoot())
            << c.root;
    }
}

TEST(ModelPaths, ACompleteLegacyFolderTakesTheCurrentName)
{
    testing::SpeechTestFolder folder;
    BuildInfo build;
    auto legacy = folder.modelsRoot() / "parakeet-tdt-0.6b-v3-coreml";
    auto current = folder.modelsRoot() / "parakeet-tdt-0.6b-v3";
    makeBundle(legacy);
    std::filesystem::create_directories(current / "partial");
    ModelPaths::sweepLegacyParakeetSlugFolder(build);
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_TRUE(ModelPaths::looksLikeCompleteParakeetBundle(current));
    EXPECT_FALSE(std::filesystem::exists(current / "partial"));
}

TEST(ModelPaths, AnIncompleteLegacyFolderLeavesTheCurrentOneAlone)
{
    testing::SpeechTestFolder folder;
    BuildInfo build;
    auto legacy = folder.modelsRoot() / "parakeet-tdt-0.6b-v3-coreml";
    auto current = folder.modelsRoot() / "parakeet-tdt-0.6b-v3";
    std::filesystem::create_directories(legacy / "Encoder.mlmodelc");
    std::filesystem::create_directories(current / "partial");
    ModelPaths::sweepLegacyParakeetSlugFolder(build);
    EXPECT_TRUE(std::filesystem::exists(legacy));
    EXPECT_TRUE(std::filesystem::exists(current / "partial"));
}

} // namespace
} // namespace tessary
