#include "Delivery/LLMDownloadManager.h"
#include "Delivery/LLMInstaller.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Platform/Crypto/Sha256.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Event = ModelDeliveryEvent;
using Kind = TierDownloadState::Phase::Kind;
using Manager = LLMDownloadManager;

// One delivery the scripted backend started: what it was started with, and the stops asked of it.
struct ScriptedDelivery {
    std::string url;
    std::optional<std::string> resumeData;
    bool segmented = false;
    std::string scope;
    ModelDeliveryEventHandler handler;
    std::vector<ModelDeliveryHandle::Outcome> stops;

    // Posts the event to the main thread, as every delivery does.
    void post(Event event) const
    {
        boost::asio::post(mainExecutor(), [handler = handler, event = std::move(event)] { handler(event); });
    }
    void answerStop(ModelDeliverySuspension outcome)
    {
        ASSERT_FALSE(stops.empty()) << "no stop was asked";
        auto answer = stops.back();
        answer(std::move(outcome));
    }
};

// A backend that records every start and stop and lets the test play the deliveries.
struct ScriptedDeliveryBackend {
    std::vector<std::shared_ptr<ScriptedDelivery>> deliveries;

    ModelDeliveryBackend backend(bool segmented)
    {
        ModelDeliveryBackend result;
        result.start = [this](platform::HttpRequest request, std::optional<std::string> resume,
                           ModelDeliveryEventHandler handler) {
            return record({ request.url, std::move(resume), false, {}, std::move(handler), {} });
        };
        if (segmented) {
            result.startSegmented = [this](platform::HttpRequest request, std::int64_t, std::string scope,
                                        ModelDeliveryEventHandler handler) {
                return record({ request.url, std::nullopt, true, std::move(scope), std::move(handler), {} });
            };
        }
        return result;
    }

    // Adds staging by the real installer into `llmRoot`, and registration that records the folder.
    void addStaging(ModelDeliveryBackend& backend, fs::path llmRoot)
    {
        backend.stage = [llmRoot](fs::path archive, std::string tier, std::string sha256) -> Async<fs::path> {
            auto digest = co_await LLMInstaller::sha256Hex(archive);
            std::transform(sha256.begin(), sha256.end(), sha256.begin(),
                [](unsigned char c) { return char(std::tolower(c)); });
            if (digest != sha256) {
                throw LLMInstaller::InstallError(LLMInstaller::InstallError::Case::checksumMismatch);
            }
            co_return co_await LLMInstaller::unpackCandidate(archive, tier, llmRoot);
        };
        backend.registerStaged = [this](const std::string& tier, const RemoteTier&, const fs::path& folder) {
            registered.emplace_back(tier, folder);
        };
    }

    std::vector<std::pair<std::string, fs::path>> registered;

    ModelDeliveryHandle record(ScriptedDelivery delivery)
    {
        auto shared = std::make_shared<ScriptedDelivery>(std::move(delivery));
        deliveries.push_back(shared);
        return ModelDeliveryHandle(
            [shared](const ModelDeliveryHandle::Outcome& outcome) { shared->stops.push_back(outcome); });
    }
};

RemoteTier scriptedRemote(const std::string& version = "1")
{
    RemoteTier remote;
    remote.version = version;
    remote.key = "tiers/archive-" + version;
    remote.bytes = 1000;
    remote.sha256 = "ABCDEF";
    return remote;
}

class LLMDownloadManagerTest : public ::testing::Test {
protected:
    void makeManager(bool segmented = false)
    {
        auto backend = scripted.backend(segmented);
        scripted.addStaging(backend, folder / "llm");
        manager = std::make_unique<Manager>(std::move(backend), LLMResumeDataStore { folder / "resume" },
            std::chrono::duration<double>(5.0), clock,
            SegmentedArtifactDownload(folder / "parts", folder / "tmp"));
        manager->modelRequest = [](const std::string& tier) {
            platform::HttpRequest request;
            request.url = "http://127.0.0.1:1/v1/model/" + tier;
            return request;
        };
    }
    void SetUp() override { makeManager(); }

    TierDownloadState state(const std::string& tier) const
    {
        auto found = manager->states().find(tier);
        return found == manager->states().end() ? TierDownloadState {} : found->second;
    }
    ScriptedDelivery& delivery(std::size_t index) { return *scripted.deliveries.at(index); }
    void play(std::size_t index, Event event)
    {
        delivery(index).post(std::move(event));
        testing::drainMainLoop();
    }
    LLMResumeDataStore::Identity identity(const std::string& tier, const RemoteTier& remote) const
    {
        return Manager::identityOf({ tier, remote });
    }
    std::optional<std::string> storedResume(
        const std::string& tier, const RemoteTier& remote = scriptedRemote())
    {
        return LLMResumeDataStore { folder / "resume" }.load(identity(tier, remote));
    }

    testing::TemporaryFolder folder;
    ManualClock clock;
    ScriptedDeliveryBackend scripted;
    std::unique_ptr<Manager> manager;
};

TEST_F(LLMDownloadManagerTest, TwoDownloadAtOnceAndTheThirdWaitsForAFreedSlot)
{
    manager->download("qwen4b", scriptedRemote());
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    ASSERT_EQ(scripted.deliveries.size(), 2u);
    EXPECT_EQ(delivery(0).url, "http://127.0.0.1:1/v1/model/qwen4b");
    EXPECT_EQ(state("qwen4b").phase.kind, Kind::downloading);
    EXPECT_EQ(state("qwen4b").caption, Manager::connectingText);
    EXPECT_EQ(state("tier-b").phase.kind, Kind::idle);
    EXPECT_EQ(state("tier-b").caption, Manager::waitingText);
    EXPECT_EQ(state("tier-b").totalBytes, 1000);

    manager->download("tier-b", scriptedRemote());
    manager->download("qwen4b", scriptedRemote());
    EXPECT_EQ(scripted.deliveries.size(), 2u) << "a running or waiting tier is not asked twice";

    play(0, { Event::Failed { "Connection interrupted", std::nullopt } });
    EXPECT_EQ(state("qwen4b").phase, TierDownloadState::Phase::failed("Connection interrupted"));
    ASSERT_EQ(scripted.deliveries.size(), 3u) << "the failure freed a slot";
    EXPECT_EQ(delivery(2).url, "http://127.0.0.1:1/v1/model/tier-b");
}

TEST_F(LLMDownloadManagerTest, RefusedAndUnsafeTierIDsAreDropped)
{
    for (const std::string tier : { "qwen2b", "../x", "a/b", "" }) {
        manager->download(tier, scriptedRemote());
    }
    EXPECT_TRUE(scripted.deliveries.empty());
    EXPECT_TRUE(manager->states().empty());
    manager->download("unlisted_tier-2", scriptedRemote());
    EXPECT_EQ(scripted.deliveries.size(), 1u) << "a tier the catalogue does not list is accepted";
}

TEST_F(LLMDownloadManagerTest, TheBarNeverMovesBackUnlessTheBytesDo)
{
    struct Step {
        std::int64_t written;
        std::int64_t expected;
        double progress;
        std::int64_t total;
    };
    const Step steps[] = {
        { 0, 2000, 0.0, 2000 }, { 500, 2000, 0.25, 2000 }, { 600, 1000, 0.6, 1000 },
        { 700, 4000, 0.6, 4000 }, // more bytes of a larger whole: the bar holds
        { 100, 1000, 0.1, 1000 }, // fewer bytes: the transfer started over
        { 250, 0, 0.25, 1000 }, // unknown size: the manifest's
        { 2000, -1, 1.0, 1000 }, // capped at the whole
    };
    manager->download("qwen4b", scriptedRemote());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.written);
        play(0, { Event::Progress { step.written, step.expected } });
        auto now = state("qwen4b");
        EXPECT_DOUBLE_EQ(now.progress, step.progress);
        EXPECT_EQ(now.totalBytes, step.total);
        EXPECT_EQ(now.bytesDownloaded, step.written);
    }
    EXPECT_EQ(state("qwen4b").caption, "0 MB of 0 MB");
}

TEST_F(LLMDownloadManagerTest, ErrorAnswersKeepOrDropTheStoredResumeData)
{
    struct Case {
        int status;
        std::string message;
        bool keeps;
    };
    const Case cases[] = {
        { 503, "Model server unavailable \u2014 press Retry to continue where it stopped", true },
        { 429, "Model server unavailable \u2014 press Retry to continue where it stopped", true },
        { 404, "Server returned 404", false },
    };
    std::size_t started = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.status);
        LLMResumeDataStore { folder / "resume" }.save(identity("qwen4b", scriptedRemote()), "blob");
        manager->download("qwen4b", scriptedRemote());
        ASSERT_EQ(scripted.deliveries.size(), started + 1);
        EXPECT_EQ(delivery(started).resumeData, "blob");
        auto body = folder / ("error-" + std::to_string(item.status));
        AtomicFile::write(body, "error body");
        play(started++, { Event::Finished { body, item.status } });
        EXPECT_EQ(state("qwen4b").phase, TierDownloadState::Phase::failed(item.message));
        EXPECT_FALSE(fs::exists(body)) << "the error body is deleted";
        EXPECT_EQ(storedResume("qwen4b").has_value(), item.keeps);
    }
}

TEST_F(LLMDownloadManagerTest, A416RestartsOnlyARequestThatHadResumeData)
{
    LLMResumeDataStore { folder / "resume" }.save(identity("qwen4b", scriptedRemote()), "stale");
    manager->download("qwen4b", scriptedRemote());
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    play(0, { Event::Progress { 400, 1000 } });
    play(0, { Event::Finished { folder / "gone", 416 } });
    ASSERT_EQ(scripted.deliveries.size(), 3u);
    EXPECT_EQ(delivery(2).url, "http://127.0.0.1:1/v1/model/qwen4b") << "back at the head of the queue";
    EXPECT_EQ(delivery(2).resumeData, std::nullopt);
    EXPECT_EQ(storedResume("qwen4b"), std::nullopt);
    EXPECT_EQ(state("qwen4b").bytesDownloaded, 0);
    EXPECT_EQ(state("tier-b").caption, Manager::waitingText);

    play(2, { Event::Finished { folder / "gone", 416 } });
    EXPECT_EQ(state("qwen4b").phase, TierDownloadState::Phase::failed("Server returned 416"));
    EXPECT_EQ(scripted.deliveries.size(), 4u) << "the freed slot goes to the waiting tier, not a new loop";
    EXPECT_EQ(delivery(3).url, "http://127.0.0.1:1/v1/model/tier-b");
}

TEST_F(LLMDownloadManagerTest, APauseFreesTheSlotAndKeepsTheLateResumeData)
{
    manager->download("qwen4b", scriptedRemote());
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    manager->cancelDownload("qwen4b");
    EXPECT_EQ(state("qwen4b").phase, TierDownloadState::Phase::paused(Manager::pausedText));
    ASSERT_EQ(scripted.deliveries.size(), 3u) << "the slot is free before the stop is answered";
    EXPECT_EQ(delivery(0).stops.size(), 1u);

    delivery(0).answerStop(ModelDeliverySuspension::suspended("resume-1"));
    testing::drainMainLoop();
    EXPECT_EQ(storedResume("qwen4b"), "resume-1");
    play(0, { Event::Failed { "cancelled", "resume-1" } });
    EXPECT_EQ(state("qwen4b").phase.kind, Kind::paused) << "the stopped stream's late failure is dropped";

    // Started again before the stop answered: the old answer is not kept.
    manager->cancelDownload("tier-a");
    manager->download("tier-a", scriptedRemote());
    delivery(1).answerStop(ModelDeliverySuspension::suspended("late"));
    testing::drainMainLoop();
    EXPECT_EQ(storedResume("tier-a"), std::nullopt);
}

TEST_F(LLMDownloadManagerTest, AWaitingTierPausedShowsPausedAndPauseAllStartsNothing)
{
    manager->download("qwen4b", scriptedRemote());
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    manager->cancelDownload("tier-b");
    EXPECT_EQ(state("tier-b").phase.kind, Kind::paused);
    manager->download("tier-c", scriptedRemote());
    manager->cancelActiveDownloads();
    EXPECT_EQ(scripted.deliveries.size(), 2u);
    for (const auto* tier : { "qwen4b", "tier-a", "tier-c" }) {
        EXPECT_EQ(state(tier).phase.kind, Kind::paused) << tier;
    }
}

TEST_F(LLMDownloadManagerTest, DiscardOfAQueuedTierForgetsItAndReleasesTheLastDeferredRequest)
{
    manager->download("qwen4b", scriptedRemote());
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    manager->discardDownload("tier-b");
    manager->discardDownload("qwen4b");
    manager->download("qwen4b", scriptedRemote("2"));
    manager->download("qwen4b", scriptedRemote("3"));
    testing::pumpUntil([&] { return !manager->states().contains("tier-b"); });
    ASSERT_EQ(delivery(0).stops.size(), 1u);
    delivery(0).answerStop(ModelDeliverySuspension::suspended("ignored"));
    testing::pumpUntil([&] { return scripted.deliveries.size() == 3u; });
    EXPECT_EQ(storedResume("qwen4b"), std::nullopt);
    EXPECT_EQ(delivery(2).url, "http://127.0.0.1:1/v1/model/qwen4b");
    EXPECT_EQ(state("qwen4b").totalBytes, 1000);
    testing::drainMainLoop();
    EXPECT_EQ(scripted.deliveries.size(), 3u) << "only the last deferred request starts";
}

TEST_F(LLMDownloadManagerTest, AQuitWithNothingRunningCompletesInsideTheCall)
{
    int completions = 0;
    manager->prepareForTermination([&] { ++completions; });
    EXPECT_EQ(completions, 1);
}

TEST_F(LLMDownloadManagerTest, AQuitKeepsTheStreamsResumeDataAndDropsItsLateFailure)
{
    manager->download("qwen4b", scriptedRemote());
    std::vector<int> completions;
    manager->prepareForTermination([&] { completions.push_back(1); });
    manager->prepareForTermination([&] { completions.push_back(2); });
    EXPECT_TRUE(completions.empty());
    play(0, { Event::Failed { "cancelled", "resume-q" } });
    EXPECT_NE(state("qwen4b").phase.kind, Kind::failed) << "a failure before the stop's answer waits";
    delivery(0).answerStop(ModelDeliverySuspension::suspended("resume-q"));
    testing::drainMainLoop();
    EXPECT_EQ(completions, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(state("qwen4b").phase.kind, Kind::paused);
    EXPECT_EQ(storedResume("qwen4b"), "resume-q");
}

TEST_F(LLMDownloadManagerTest, AfterADrainedQuitRequestsWaitOutTheGraceAndTheJoin)
{
    bool joining = false;
    manager->isTerminationJoinInFlight = [&] { return joining; };
    manager->prepareForTermination([] {});
    clock.advance(std::chrono::seconds(4));
    manager->download("qwen4b", scriptedRemote());
    EXPECT_TRUE(scripted.deliveries.empty());
    clock.advance(std::chrono::seconds(2));
    joining = true;
    manager->download("qwen4b", scriptedRemote());
    EXPECT_TRUE(scripted.deliveries.empty());
    joining = false;
    manager->download("qwen4b", scriptedRemote());
    EXPECT_EQ(scripted.deliveries.size(), 1u);
}

// A tier archive made by tar, and its manifest entry with the digest in upper case.
struct ScriptedArchive {
    fs::path file;
    RemoteTier remote;
};

ScriptedArchive makeScriptedArchive(const testing::TemporaryFolder& folder, const std::string& name)
{
    auto source = folder / ("source-" + name) / "qwen4b";
    fs::create_directories(source);
    AtomicFile::write(source / "config.json", "{}");
    auto file = folder / (name + ".tar.gz");
    Process tar({ "/usr/bin/tar", "-czf", file.string(), "-C", source.parent_path().string(), "qwen4b" },
        { Process::Stream::null, Process::Stream::null, Process::Stream::null });
    EXPECT_TRUE(tar.wait().succeeded());
    auto remote = scriptedRemote();
    remote.sha256 = platform::Sha256::hex(platform::Sha256::digest(AtomicFile::read(file).value_or("")));
    std::transform(remote.sha256.begin(), remote.sha256.end(), remote.sha256.begin(),
        [](unsigned char c) { return char(std::toupper(c)); });
    return { file, remote };
}

std::vector<fs::path> installedFolders(const fs::path& llmRoot)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator entries(llmRoot / ".versions", error), end; !error && entries != end;
         entries.increment(error)) {
        found.push_back(entries->path());
    }
    return found;
}

TEST_F(LLMDownloadManagerTest, AFinishedDownloadIsStagedValidatedCommittedAndReady)
{
    auto archive = makeScriptedArchive(folder, "good");
    std::vector<std::string> installed;
    manager->didInstallTier = [&](const std::string& tier) { installed.push_back(tier); };
    manager->validateAndCommitTier
        = [](std::string, RemoteTier, fs::path staged, Manager::CommitStep commit) -> Async<void> {
        EXPECT_TRUE(fs::exists(staged / "config.json"));
        commit();
        co_return;
    };
    manager->download("qwen4b", archive.remote);
    play(0, { Event::Finished { archive.file, 200 } });
    testing::pumpUntil([&] { return state("qwen4b").phase.kind == Kind::ready; });
    EXPECT_EQ(
        state("qwen4b"), (TierDownloadState { TierDownloadState::Phase::ready(), 1000, 1000, 1.0, "Ready" }));
    EXPECT_EQ(installed, std::vector<std::string> { "qwen4b" });
    ASSERT_EQ(scripted.registered.size(), 1u);
    EXPECT_EQ(installedFolders(folder / "llm"), std::vector<fs::path> { scripted.registered[0].second });
    EXPECT_FALSE(fs::exists(archive.file)) << "the archive is deleted";
    EXPECT_FALSE(manager->hasActiveRequests());
}

TEST_F(LLMDownloadManagerTest, AFailedInstallLeavesNoFolderAndShowsWhy)
{
    struct Case {
        std::string name;
        bool corrupt;
        bool hook;
        bool commits;
        std::string message;
    };
    const Case cases[] = {
        { "corrupt", true, true, true, "Downloaded file failed verification" },
        { "no-hook", false, false, true, "Model validation is unavailable — restart and retry" },
        { "no-commit", false, true, false, "Model validation is unavailable — restart and retry" },
    };
    std::size_t started = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        auto archive = makeScriptedArchive(folder, item.name);
        if (item.corrupt) {
            auto bytes = AtomicFile::read(archive.file).value();
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
            AtomicFile::write(archive.file, bytes);
        }
        manager->validateAndCommitTier = nullptr;
        if (item.hook) {
            manager->validateAndCommitTier = [commits = item.commits](std::string, RemoteTier, fs::path,
                                                 Manager::CommitStep commit) -> Async<void> {
                if (commits) {
                    commit();
                }
                co_return;
            };
        }
        manager->download("qwen4b", archive.remote);
        play(started++, { Event::Finished { archive.file, 200 } });
        testing::pumpUntil([&] { return state("qwen4b").phase.kind == Kind::failed; });
        EXPECT_EQ(state("qwen4b").phase, TierDownloadState::Phase::failed(item.message));
        EXPECT_TRUE(installedFolders(folder / "llm").empty());
        EXPECT_FALSE(fs::exists(archive.file));
        EXPECT_FALSE(manager->hasActiveRequests());
    }
    EXPECT_TRUE(scripted.registered.empty());
}

TEST_F(LLMDownloadManagerTest, AnInstallKeepsItsSlotWhileValidationWaits)
{
    auto archive = makeScriptedArchive(folder, "slow");
    manager->validateAndCommitTier
        = [this](std::string, RemoteTier, fs::path, Manager::CommitStep commit) -> Async<void> {
        co_await clock.sleepFor(std::chrono::seconds(1));
        commit();
    };
    manager->download("qwen4b", archive.remote);
    manager->download("tier-a", scriptedRemote());
    manager->download("tier-b", scriptedRemote());
    play(0, { Event::Finished { archive.file, 200 } });
    testing::pumpUntil([&] { return state("qwen4b").phase.kind == Kind::unpacking; });
    testing::drainMainLoop();
    EXPECT_EQ(scripted.deliveries.size(), 2u) << "the installing request holds its slot";
    int completions = 0;
    manager->prepareForTermination([&] { ++completions; });
    EXPECT_EQ(completions, 0) << "a quit waits for the install";
    ASSERT_EQ(delivery(1).stops.size(), 1u);
    delivery(1).answerStop(ModelDeliverySuspension::suspended());
    testing::drainMainLoop();
    EXPECT_EQ(completions, 0);
    clock.advance(std::chrono::seconds(1));
    testing::pumpUntil([&] { return completions == 1; });
    EXPECT_EQ(state("qwen4b").phase.kind, Kind::ready);
    EXPECT_EQ(scripted.deliveries.size(), 2u) << "nothing starts while quitting";
}

} // namespace
} // namespace tessary
