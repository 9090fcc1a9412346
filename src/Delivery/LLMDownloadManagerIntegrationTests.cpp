// The tier download manager over the live delivery backend against the test model service on 127.0.0.1:
// download, verification, unpacking and registration; a pause and a quit in the middle of a part, each
// continued for the missing bytes only; and the single stream a server that ignores ranges is fetched by.
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/TestArchive.h"
#include "Delivery/TierManifest.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/ModelService.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Answer = testing::ModelService::Answer;
using Kind = TierDownloadState::Phase::Kind;

constexpr const char* tier = "qwen4b";

// A tier archive as the service ships it.
std::string tierArchive()
{
    return testing::smallTierArchive(tier, 400'000, 5);
}

// The environment variable for the test's life, restored afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : name_(name)
    {
        if (const auto* old = std::getenv(name)) {
            saved_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class LLMDownloadManagerLiveTest : public ::testing::Test {
protected:
    LLMDownloadManagerLiveTest()
    {
        build.TSReviewModelRoot.clear();
        auto asset = service.offer("tiers", archive);
        remote.version = asset.version;
        remote.key = asset.key;
        remote.bytes = asset.bytes;
        remote.sha256 = asset.sha256;
        remote.blurb = "Balanced";
        makeManager();
    }
    ~LLMDownloadManagerLiveTest() override
    {
        manager.reset();
        testing::drainMainLoop();
    }

    // A manager as the application builds it, as in a new process when one existed before.
    void makeManager()
    {
        manager = std::make_unique<LLMDownloadManager>(ModelDeliveryBackend::live(build),
            LLMResumeDataStore { data / "Tessary" / "LLMResumeData" }, std::chrono::duration<double>(5.0),
            clock, SegmentedArtifactDownload::live());
        manager->modelRequest = [this](const std::string& name) {
            platform::HttpRequest request;
            request.url = service.baseURL() + "v1/model/" + name;
            return request;
        };
        manager->validateAndCommitTier = [this](std::string name, RemoteTier, fs::path folder,
                                             LLMDownloadManager::CommitStep commit) -> Async<void> {
            validated.push_back({ name, folder });
            commit();
            co_return;
        };
        manager->didInstallTier = [this](const std::string& name) { installed.push_back(name); };
    }

    TierDownloadState state() const
    {
        auto found = manager->states().find(tier);
        return found == manager->states().end() ? TierDownloadState {} : found->second;
    }
    bool reached(Kind kind) const { return state().phase.kind == kind; }
    void pumpUntilReady()
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return reached(Kind::ready) || reached(Kind::failed); }));
        ASSERT_EQ(state().caption, "Ready");
    }
    std::int64_t bytesOnDisk() const { return SegmentedArtifactDownload::live().partialBytes(tier); }
    // Starts the download; the service sends `held` bytes of the part and then holds the transfer, some of
    // whose bytes already lie in the part file.
    void downloadUntilHeld(std::size_t held)
    {
        service.holdNextAnswerAfter(held);
        manager->download(tier, remote);
        ASSERT_TRUE(testing::pumpUntil([&] { return service.heldAnswers() == 1 && bytesOnDisk() > 0; }));
    }
    // After a resumed download: it asked for the rest of the part from what was on disk, and the service
    // sent exactly that, beside the `held` bytes of the first transfer.
    void expectOnlyTheMissingBytesFetched(std::size_t held)
    {
        auto ranges = service.ranges();
        ASSERT_EQ(ranges.size(), 2u);
        std::int64_t kept = 0;
        std::int64_t last = 0;
        ASSERT_EQ(std::sscanf(ranges.back().c_str(), "bytes=%" SCNd64 "-%" SCNd64, &kept, &last), 2)
            << ranges.back();
        EXPECT_GT(kept, 0) << "continued in the middle of the part";
        EXPECT_LE(kept, std::int64_t(held));
        EXPECT_EQ(last, std::int64_t(archive.size()) - 1);
        EXPECT_EQ(service.bodyBytes() - std::int64_t(held), std::int64_t(archive.size()) - kept)
            << "the resumed transfer was sent only the bytes that were not on disk";
    }

    // The installed tier: deployed from its own version folder, which the manifest names.
    void expectDeployed()
    {
        auto llmRoot = ModelPaths::llmRoot(build);
        auto manifest = TierManifest::load(llmRoot / TierManifest::fileName);
        ASSERT_TRUE(manifest.has_value());
        EXPECT_TRUE(manifest->isDeployed(tier, build));
        auto folder = manifest->directory(tier, build);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(folder->parent_path(), llmRoot / ".versions");
        EXPECT_TRUE(std::regex_match(folder->filename().string(),
            std::regex("qwen4b-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
            << *folder;
        EXPECT_TRUE(fs::exists(*folder / "model.safetensors"));
        ASSERT_EQ(validated.size(), 1u);
        EXPECT_EQ(validated.front().second, *folder) << "the validated folder is the one committed";
        EXPECT_EQ(installed, std::vector<std::string> { tier });
        EXPECT_EQ(bytesOnDisk(), 0) << "a joined download leaves no parts";
        for (const auto& entry :
            fs::directory_iterator(SegmentedArtifactDownload::live().temporaryFolder())) {
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tar.gz"))
                << "the archive is deleted once installed: " << entry.path();
        }
    }

    testing::TemporaryFolder folder { "tessary-tier-delivery" };
    fs::path data = folder / "data";
    ScopedEnvironment dataHome { "XDG_DATA_HOME", data.string() };
    BuildInfo build = BuildInfo::compiled();
    const std::string archive = tierArchive();
    testing::ModelService service;
    RemoteTier remote;
    ManualClock clock;
    std::vector<std::pair<std::string, fs::path>> validated;
    std::vector<std::string> installed;
    std::unique_ptr<LLMDownloadManager> manager;
};

TEST_F(LLMDownloadManagerLiveTest, ADownloadIsVerifiedUnpackedAndCommitted)
{
    manager->download(tier, remote);
    pumpUntilReady();
    expectDeployed();
    EXPECT_EQ(state().progress, 1.0);
    EXPECT_EQ(state().bytesDownloaded, std::int64_t(archive.size()));
    EXPECT_EQ(service.ranges().front(), "bytes=0-" + std::to_string(archive.size() - 1))
        << "fetched as ranged parts";
    EXPECT_EQ(service.bodyBytes(), std::int64_t(archive.size()));
}

TEST_F(LLMDownloadManagerLiveTest, AResumeAfterAPauseMidPartFetchesOnlyTheMissingBytes)
{
    const std::size_t held = archive.size() / 3;
    downloadUntilHeld(held);
    manager->cancelDownload(tier);
    EXPECT_EQ(state().phase, TierDownloadState::Phase::paused(LLMDownloadManager::pausedText));

    manager->download(tier, remote);
    pumpUntilReady();
    expectDeployed();
    expectOnlyTheMissingBytesFetched(held);
}

TEST_F(LLMDownloadManagerLiveTest, AServerIgnoringRangesInstallsThroughTheFallbackStream)
{
    ScopedLogCapture logs;
    service.script(std::vector<Answer>(8, Answer { .ignoreRange = true }));
    manager->download(tier, remote);
    pumpUntilReady();
    EXPECT_EQ(
        logs->count(
            "segmented transport unusable (stale/unranged answers) \u2014 falling back to single-stream",
            LogLevel::info),
        1u);
    EXPECT_EQ(service.ranges().back(), "") << "the single stream asks for the whole archive";
    expectDeployed();
}

TEST_F(LLMDownloadManagerLiveTest, AQuitMidDownloadLeavesPartsThatTheNextStartContinues)
{
    const std::size_t held = archive.size() / 2;
    downloadUntilHeld(held);
    int completions = 0;
    manager->prepareForTermination([&] { ++completions; });
    ASSERT_TRUE(testing::pumpUntil([&] { return completions > 0; }));
    EXPECT_TRUE(reached(Kind::paused));
    manager.reset();
    testing::drainMainLoop();
    EXPECT_EQ(completions, 1);
    auto kept = bytesOnDisk();
    EXPECT_GT(kept, 0) << "the part files outlive the process";

    makeManager();
    manager->download(tier, remote);
    pumpUntilReady();
    expectDeployed();
    expectOnlyTheMissingBytesFetched(held);
    EXPECT_EQ(
        service.ranges().back(), "bytes=" + std::to_string(kept) + "-" + std::to_string(archive.size() - 1))
        << "the next start continues from the part files the quit left";
}

} // namespace
} // namespace tessary
