// The application's own graph, as LiveApplication builds and launches it, on the private desktop over
// temporary XDG folders, with the model service as the maker publishes it: the tree
// scripts/make-model-service writes from the tests' random-weight models (the converted torch checkpoint, a
// tiny Qwen3 4-bit folder), served as static files on 127.0.0.1. The speech model and a tier are downloaded,
// verified, installed and run, by the real speech worker and the real polishing runtime.
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/TierManifest.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Maker/RemoteManifest.h"
#include "Maker/UpdateController.h"
#include "Pages/LiveModelsPageSources.h"
#include "Polish/PolishPath.h"
#include "Polish/PolishService.h"
#include "Shell/LiveApplication.h"
#include "Shell/SystemServices.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/RunningSpeechModel.h"
#include "WordmereEngine/LangID.h"
#include "e2e/LaunchedApplication.h"
#include "e2e/ModelServiceTree.h"
#include "e2e/StaticService.h"
#include "support/MainLoop.h"
#include "support/PrivateXdgFolders.h"
#include "support/TemporaryFolder.h"
#include "support/UnlockedKeyring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;

constexpr const char* tier = "qwen4b";
// Loading and running the models under the sanitizers takes a while on a shared machine.
constexpr auto modelGuard = std::chrono::seconds(240);

// One second of a rising tone, as the microphone would give it.
std::vector<float> take()
{
    std::vector<float> samples(16'000);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        samples[index] = 0.3f * float(std::sin(0.02 * double(index) * (1.0 + double(index) / 16'000.0)));
    }
    return samples;
}

template <typename T> T finish(const Task<T>& task)
{
    EXPECT_TRUE(testing::pumpUntil([&] { return task.isFinished(); }, modelGuard));
    return task.get();
}

class ModelServiceEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testing::TemporaryFolder>();
        const auto& home = folder->path();
        testing::usePrivateXdgFolders(home);
        IniSettingsStore(Paths::settingsFile()).setValue("completedOnboarding", true);
        LogSinks::add(log);

        tree = testing::writeServiceTree(home / "maker", tier);
        service = std::make_unique<testing::StaticService>(tree);
        keyring = std::make_unique<testing::UnlockedKeyring>(home / "keyring");
        launched = std::make_unique<testing::LaunchedApplication>(service->baseURL());
    }

    static void TearDownTestSuite()
    {
        launched.reset();
        keyring.reset();
        service.reset();
        folder.reset();
        LogSinks::remove(log);
    }

    // Whether a log line so far holds the text.
    static bool logged(const std::string& text)
    {
        const auto records = log->records();
        return std::any_of(records.begin(), records.end(),
            [&](const LogRecord& record) { return record.message.find(text) != std::string::npos; });
    }

    static RemoteManifest servedManifest()
    {
        return RemoteManifest::decode(AtomicFile::read(tree / "v1" / "manifest").value());
    }

    static inline std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    static LiveApplication& application() { return launched->application(); }

    static inline std::unique_ptr<testing::TemporaryFolder> folder;
    static inline fs::path tree;
    static inline std::unique_ptr<testing::StaticService> service;
    static inline std::unique_ptr<testing::UnlockedKeyring> keyring;
    static inline std::unique_ptr<testing::LaunchedApplication> launched;
};

TEST_F(ModelServiceEndToEnd, TheSpeechDownloadInstallsTheServedModelWhichTheWorkerRuns)
{
    auto& services = application().services();
    auto& speech = services.downloadManager();
    ASSERT_TRUE(testing::pumpUntil([&] { return !speech.isDownloading(); }));
    speech.startDownload();
    ASSERT_TRUE(testing::pumpUntil([&] { return !speech.isDownloading(); }, modelGuard));
    EXPECT_EQ(speech.phase(), ModelDownloadManager::Phase::ready()) << speech.caption();

    const auto modelFile = GGUFParakeetWorker::modelURL(BuildInfo::compiled());
    const auto running = RunningSpeechModel::at(modelFile);
    EXPECT_EQ(running.name, RunningSpeechModel::parakeetName);
    EXPECT_FALSE(running.embedded);
    EXPECT_EQ(running.bytes, servedManifest().parakeetGGUF.value().unpackedBytes)
        << "the served model file, whole";
    EXPECT_EQ(AtomicFile::read(modelFile).value().substr(0, 4), "GGUF");

    auto transcriber = services.transcriber();
    auto text = spawn(mainExecutor(),
        [transcriber]() -> Async<std::string> { co_return co_await transcriber->transcribe(take()); });
    EXPECT_NO_THROW(finish(text)) << "the worker transcribes a take with the served model";
    EXPECT_TRUE(logged("parakeet: gate fetch complete"));
}

TEST_F(ModelServiceEndToEnd, ATierDownloadFromTheModelsPageIsVerifiedInstalledAndPolishes)
{
    auto& updates = application().updates();
    ASSERT_TRUE(testing::pumpUntil([&] { return updates.lastRemoteManifest().has_value(); }));
    EXPECT_EQ(*updates.lastRemoteManifest(), servedManifest()) << "the manifest the client decodes";

    EXPECT_EQ(testing::runOnMain(application().modelSources().startTierDownload(tier)), std::nullopt);
    const auto build = BuildInfo::compiled();
    const auto registry = ModelPaths::llmRoot(build) / TierManifest::fileName;
    ASSERT_TRUE(testing::pumpUntil(
        [&] {
            auto installed = TierManifest::load(registry);
            return installed && installed->isDeployed(tier, build);
        },
        modelGuard))
        << "the archive is verified against its digest, unpacked and registered";
    auto installed = TierManifest::load(registry);
    EXPECT_EQ(installed->tiers.at(tier).version, servedManifest().tiers.at(tier).version);

    auto polish = application().services().polish();
    polish->reloadManifest();
    ASSERT_TRUE(polish->setActiveTier(tier));
    auto result = spawn(mainExecutor(), [polish]() -> Async<PolishResult> {
        std::string text = "um so the meeting is moved to thursday";
        auto language = wordmere::LangID::detect(text);
        co_return co_await polish->process(std::move(text), wordmere::TextCategory::other,
            wordmere::TextStyle::formal, wordmere::CleanupLevel::light, true, std::move(language),
            PolishPurpose::dictation, {});
    });
    // Random weights write no sentence the guard takes and seldom stop on their own: the run shows that the
    // installed tier was loaded and generated, whatever became of its text.
    const auto polished = finish(result);
    EXPECT_EQ(polished.tier, tier);
    EXPECT_TRUE(logged("engine: load done tier=qwen4b")) << "loaded from the installed folder";
    EXPECT_NE(polished.path, PolishPath::notDeployed);
    EXPECT_NE(polished.path, PolishPath::loadFailed);
    EXPECT_TRUE(logged("engine: generate begin tier=qwen4b"));
}

} // namespace
} // namespace tessary
