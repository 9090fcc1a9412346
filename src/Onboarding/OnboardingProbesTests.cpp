#include "Delivery/ModelPaths.h"
#include "Delivery/SpeechModelProvider.h"
#include "Delivery/TierManifest.h"
#include "Foundation/AtomicFile.h"
#include "Onboarding/OnboardingProbes.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/RunningSpeechModel.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class OnboardingProbesSpeech final : public SpeechModelProvider {
public:
    bool isBundleInstalled() const override { return installed; }
    Async<void> warmUp() override { co_return; }
    Async<ProgressSnapshot> progressSnapshot() override { co_return ProgressSnapshot {}; }
    bool usesWorkerEngine() const override { return worker; }

    bool installed = false;
    bool worker = false;
};

class OnboardingProbesTest : public ::testing::Test {
protected:
    OnboardingProbesTest() { ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1); }
    ~OnboardingProbesTest() override { ::unsetenv("XDG_DATA_HOME"); }

    fs::path llm() const { return ModelPaths::llmRoot(BuildInfo::compiled()); }

    // Registers qwen4b in the installed-tier manifest with everything a deployed tier holds.
    void deployPreferredTier()
    {
        const auto tierFolder = llm() / "qwen4b";
        fs::create_directories(tierFolder);
        AtomicFile::write(tierFolder / "config.json", "{}");
        AtomicFile::write(tierFolder / "system-prompts.json", R"({"general":"g","casual":"c","formal":"f"})");
        AtomicFile::write(tierFolder / "model.safetensors", "w");
        TierManifest::upsert(
            "qwen4b", "D1 Azu", "1", std::nullopt, "qwen4b", llm() / TierManifest::fileName, llm());
    }

    testing::TemporaryFolder folder;
    OnboardingProbesSpeech speech;
};

TEST_F(OnboardingProbesTest, TiersAreInstalledOnlyWhenTheManifestListsThemDeployed)
{
    auto probes = OnboardingProbes::system(speech);
    EXPECT_FALSE(probes.tierInstalledOnDisk("qwen4b")) << "no manifest";
    deployPreferredTier();
    EXPECT_TRUE(probes.tierInstalledOnDisk("qwen4b"));
    EXPECT_FALSE(probes.tierInstalledOnDisk("qwen2b"));
    fs::remove(llm() / "qwen4b" / "model.safetensors");
    EXPECT_FALSE(probes.tierInstalledOnDisk("qwen4b")) << "weights gone";
    AtomicFile::write(llm() / TierManifest::fileName, "{ not json");
    EXPECT_FALSE(probes.tierInstalledOnDisk("qwen4b")) << "unreadable manifest";
}

TEST_F(OnboardingProbesTest, SpeechAndFreeSpaceComeFromTheMachine)
{
    speech.worker = true;
    auto probes = OnboardingProbes::system(speech);
    EXPECT_TRUE(probes.speechUsesWorker);
    EXPECT_FALSE(probes.speechInstalledOnDisk());
    speech.installed = true;
    EXPECT_TRUE(probes.speechInstalledOnDisk());
    auto free = probes.freeDiskBytes();
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0) << "the test machine's disk has room";
}

TEST_F(OnboardingProbesTest, TheWorkerModelFileIsNamedAndSizedOnDisk)
{
    auto probes = OnboardingProbes::system(speech);
    EXPECT_EQ(probes.workerModel().bytes, std::nullopt) << "no file yet";
    const auto file = GGUFParakeetWorker::modelURL(BuildInfo::compiled());
    fs::create_directories(file.parent_path());
    AtomicFile::write(file, std::string(1234, 'g'));
    EXPECT_EQ(probes.workerModel(), (RunningSpeechModel { RunningSpeechModel::parakeetName, false, 1234 }));
}

} // namespace
} // namespace tessary
