// The speech model's download from a model service on 127.0.0.1: manifest, ranged parts, checks, unpacking.
#include "Delivery/TestArchive.h"
#include "Foundation/Process.h"
#include "Platform/Crypto/Sha256.h"
#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Speech/ParakeetFetcher.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"
#include "support/ModelService.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = SpeechModelStatus::Phase;

using testing::ModelService;

class ParakeetFetcherTest : public ::testing::Test {
protected:
    // A .tar.gz of `folder` (relative to `root`), made by tar with the extra arguments.
    std::string archiveOf(
        const std::filesystem::path& root, const std::string& folder, std::vector<std::string> extra = {})
    {
        auto file = testFolder.root() / "made.tar.gz";
        std::vector<std::string> arguments { "/usr/bin/tar", "-czf", file.string() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), { "-C", root.string(), folder });
        auto made = Process::run(arguments);
        EXPECT_TRUE(made.exit.succeeded()) << made.errorOutput;
        auto bytes = AtomicFile::read(file).value();
        std::filesystem::remove(file);
        return bytes;
    }

    // An archive of one folder holding the fake worker script as the model file.
    std::string workerModelArchive()
    {
        auto source = testFolder.root() / "source";
        testing::writeScript(source / "gguf-parakeet-1.0" / "fake.model", { "answer echo" });
        return archiveOf(source, "gguf-parakeet-1.0");
    }

    Task<void> startFetch(const RemoteAsset& asset, const std::filesystem::path& into)
    {
        auto work = [this, asset, into]() -> Async<void> {
            co_await ParakeetFetcher::fetch(
                asset, "parakeet-gguf", into, resumeStore, nullptr, { gate, downloader, clock });
        };
        return spawn(actor.executor(), std::move(work));
    }

    template <typename Error> Error failureOf(Task<void>& task)
    {
        testing::pumpUntil([&] { return task.isFinished(); });
        try {
            task.get();
        } catch (const Error& error) {
            return error;
        }
        throw std::runtime_error("the fetch did not fail as expected");
    }

    testing::SpeechTestFolder testFolder;
    ModelService service;
    GateClient gate { service.baseURL() };
    ManualClock clock;
    // The downloader backs off on the test's clock with no jitter.
    SegmentedArtifactDownload downloader { testFolder.root() / "parts", testFolder.root() / "tmp",
        { .clock = &clock, .jitter = [] { return 0.0; } } };
    LLMResumeDataStore resumeStore { testFolder.root() / "resume" };
    SerialExecutor actor;
    ScopedLogCapture logs;
};

TEST_F(ParakeetFetcherTest, InstallsTheArchivesFolderAsTheTarget)
{
    auto asset = service.offer("parakeetGGUF", workerModelArchive());
    auto target = testFolder.root() / "models" / "gguf-parakeet";
    std::filesystem::create_directories(target);
    AtomicFile::write(target / "old.model", "old");
    auto task = startFetch(asset, target);
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
    EXPECT_EQ(AtomicFile::read(target / "fake.model"), "answer echo\n");
    EXPECT_FALSE(std::filesystem::exists(target / "old.model")) << "the target is replaced as a whole";
    EXPECT_TRUE(std::filesystem::is_empty(testFolder.root() / "tmp")) << "the joined archive is deleted";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1)
        << "no staging left";
    EXPECT_EQ(logs->count("parakeet: gate fetch complete \u2192 gguf-parakeet"), 1u);
}

TEST_F(ParakeetFetcherTest, RetriesServerErrorsTwiceWithPausesOfOneAndTwoSeconds)
{
    auto asset = service.offer("parakeetGGUF", workerModelArchive());
    // Each attempt of the fetcher is a fetch whose part is asked five times, backing off 1, 2, 4 and 8 s.
    service.answerFirst(std::vector<int>(15, 503));
    auto task = startFetch(asset, testFolder.root() / "models" / "gguf-parakeet");
    auto pauseFor = [&](Clock::Duration pause) {
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(pause - 1ms);
        EXPECT_EQ(clock.sleeperCount(), 1u) << "still pausing";
        clock.advance(1ms);
    };
    for (auto fetcherPause : { 1000ms, 2000ms, 0ms }) {
        for (auto partPause : { 1s, 2s, 4s, 8s }) {
            pauseFor(partPause);
        }
        if (fetcherPause > 0ms) {
            pauseFor(fetcherPause);
        }
    }
    auto error = failureOf<SegmentedArtifactDownload::SegmentError>(task);
    EXPECT_EQ(error.status(), 503);
    EXPECT_EQ(service.modelRequests(), 15);
    EXPECT_EQ(logs->count("parakeet: gate transfer interrupted (attempt", LogLevel::info), 2u);
    EXPECT_EQ(logs->count("parakeet: gate transfer failed after 3 attempt(s): ", LogLevel::error), 1u);
    EXPECT_FALSE(std::filesystem::exists(testFolder.root() / "models" / "gguf-parakeet"));
}

TEST_F(ParakeetFetcherTest, NotFoundIsNotRetried)
{
    auto asset = service.offer("parakeetGGUF", workerModelArchive());
    service.answerFirst({ 404 });
    auto task = startFetch(asset, testFolder.root() / "models" / "gguf-parakeet");
    auto error = failureOf<SegmentedArtifactDownload::SegmentError>(task);
    EXPECT_EQ(error.status(), 404);
    EXPECT_EQ(service.modelRequests(), 1);
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_EQ(logs->count("parakeet: gate transfer failed after 1 attempt(s): "), 1u);
}

TEST_F(ParakeetFetcherTest, AChecksumMismatchInstallsNothing)
{
    auto archive = workerModelArchive();
    auto asset = service.offer(
        "parakeetGGUF", archive, platform::Sha256::hex(platform::Sha256::digest("something else")));
    auto target = testFolder.root() / "models" / "gguf-parakeet";
    auto task = startFetch(asset, target);
    auto error = failureOf<ParakeetFetcher::FetchError>(task);
    EXPECT_EQ(error.kind(), ParakeetFetcher::FetchError::Kind::checksumMismatch);
    EXPECT_STREQ(error.what(), "Downloaded file failed verification");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_empty(testFolder.root() / "tmp"));
    EXPECT_EQ(logs->count("parakeet: gate tarball sha256 mismatch", LogLevel::error), 1u);
}

TEST_F(ParakeetFetcherTest, AnArchiveReachingOutsideIsRefusedAndTheOldTargetKept)
{
    auto source = testFolder.root() / "source" / "inner";
    std::filesystem::create_directories(source);
    AtomicFile::write(testFolder.root() / "source" / "x", "escaped");
    // -P keeps the "../x" member name as it is.
    auto asset = service.offer("parakeetGGUF", archiveOf(source, "../x", { "-P" }));
    auto target = testFolder.root() / "models" / "gguf-parakeet";
    testing::writeScript(target / "fake.model", { "old" });
    auto task = startFetch(asset, target);
    auto error = failureOf<ParakeetFetcher::FetchError>(task);
    EXPECT_EQ(error.kind(), ParakeetFetcher::FetchError::Kind::unsafeArchive);
    EXPECT_EQ(AtomicFile::read(target / "fake.model"), "old\n");
    EXPECT_FALSE(std::filesystem::exists(testFolder.root() / "models" / "x"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1)
        << "no staging left";
}

TEST_F(ParakeetFetcherTest, AnUnreadableArchiveLeavesTheOldTarget)
{
    auto asset = service.offer("parakeetGGUF", "this is not a gzip file");
    auto target = testFolder.root() / "models" / "gguf-parakeet";
    testing::writeScript(target / "fake.model", { "old" });
    auto task = startFetch(asset, target);
    auto error = failureOf<ParakeetFetcher::FetchError>(task);
    EXPECT_EQ(error.kind(), ParakeetFetcher::FetchError::Kind::tarFailed);
    EXPECT_GT(error.code(), 0) << "tar's own exit status";
    EXPECT_EQ(AtomicFile::read(target / "fake.model"), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1)
        << "no staging left";
}

// Every file of the test folder outside the models' parent, with its content.
std::map<std::string, std::string> filesOutside(
    const std::filesystem::path& root, const std::filesystem::path& models)
{
    std::map<std::string, std::string> files;
    for (auto entry = std::filesystem::recursive_directory_iterator(root);
         entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        if (entry->path() == models) {
            entry.disable_recursion_pending();
        } else if (entry->is_regular_file() && entry->path().string().find("/parts/") == std::string::npos) {
            files[entry->path().string()] = AtomicFile::read(entry->path()).value_or("");
        }
    }
    return files;
}

TEST_F(ParakeetFetcherTest, HostileArchivesAreRefusedOrNeutralised)
{
    using Kind = ParakeetFetcher::FetchError::Kind;
    struct Case {
        const char* name;
        std::function<void(testing::TestArchive&)> build;
        std::optional<Kind> refused;
    };
    const Case cases[] = {
        { "symlink chain to a file outside",
            [](testing::TestArchive& a) {
                a.folder("m").symlink("m/up", "..").symlink("m/o1", "up/..").symlink("m/o2", "o1/..");
                a.symlink("m/o3", "o2/..").symlink("m/model.gguf", "o3/SECRET.txt");
            },
            Kind::unsafeArchive },
        { "hard link to outside",
            [](testing::TestArchive& a) { a.hardlink("m/model.gguf", "../SECRET.txt"); },
            Kind::unsafeArchive },
        { "device", [](testing::TestArchive& a) { a.special("m/model.gguf", AE_IFCHR); },
            Kind::unsafeArchive },
        { "fifo", [](testing::TestArchive& a) { a.special("m/model.gguf", AE_IFIFO); }, Kind::unsafeArchive },
        { "gzip bomb", [](testing::TestArchive& a) { a.zeros("m/model.gguf", 64ll << 20); },
            Kind::unsafeArchive },
        { "set-id file", [](testing::TestArchive& a) { a.folder("m").file("m/model.gguf", "new", 06777); },
            std::nullopt },
        { "mode-000 folder", [](testing::TestArchive& a) { a.folder("m", 0).file("m/model.gguf", "new", 0); },
            std::nullopt },
    };
    auto models = testFolder.root() / "models";
    auto target = models / "gguf-parakeet";
    AtomicFile::write(testFolder.root() / "SECRET.txt", "secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(target);
        AtomicFile::write(target / "model.gguf", "old");
        auto before = filesOutside(testFolder.root(), models);
        testing::TestArchive archive;
        c.build(archive);
        auto task = startFetch(service.offer("parakeetGGUF", archive.bytes()), target);
        testing::pumpUntil([&] { return task.isFinished(); });
        if (c.refused) {
            try {
                task.get();
                ADD_FAILURE() << "installed";
            } catch (const ParakeetFetcher::FetchError& error) {
                EXPECT_EQ(error.kind(), *c.refused);
            }
            EXPECT_EQ(AtomicFile::read(target / "model.gguf"), "old") << "the old model stays";
        } else {
            EXPECT_NO_THROW(task.get());
            EXPECT_EQ(AtomicFile::read(target / "model.gguf"), "new");
            struct stat status { };
            ASSERT_EQ(::lstat((target / "model.gguf").c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07022, 0u) << "no set-id or group/other write bits";
            EXPECT_NE(status.st_mode & 0600, 0u);
        }
        EXPECT_EQ(filesOutside(testFolder.root(), models), before) << "nothing written outside";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(models), {}), 1) << "no staging left";
    }
}

// The user's locale and TAR_OPTIONS do not reach tar: a German listing, or options that send every member
// to standard output, would otherwise change what is unpacked.
TEST_F(ParakeetFetcherTest, TheUsersLocaleAndTarOptionsDoNotChangeTheUnpacking)
{
    ::setenv("LANGUAGE", "de", 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    ::setenv("TAR_OPTIONS", "--to-stdout", 1);
    testing::TestArchive archive;
    archive.folder("m").file("m/model.gguf", "weights");
    auto target = testFolder.root() / "models" / "gguf-parakeet";
    auto task = startFetch(service.offer("parakeetGGUF", archive.bytes()), target);
    testing::pumpUntil([&] { return task.isFinished(); });
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("TAR_OPTIONS");
    EXPECT_NO_THROW(task.get());
    EXPECT_EQ(AtomicFile::read(target / "model.gguf"), "weights");
}

TEST_F(ParakeetFetcherTest, APreviousCopyThatCouldNotBeRemovedIsRemovedAtTheNextInstall)
{
    auto models = testFolder.root() / "models";
    auto target = models / "gguf-parakeet";
    AtomicFile::write(models / ".old-gguf-parakeet-leftover" / "locked" / "model.gguf", "old");
    ::chmod((models / ".old-gguf-parakeet-leftover" / "locked").c_str(), 0);
    AtomicFile::write(models / ".old-other-model-kept" / "x", "x");
    testing::TestArchive archive;
    archive.folder("m").file("m/model.gguf", "weights");
    auto task = startFetch(service.offer("parakeetGGUF", archive.bytes()), target);
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
    EXPECT_FALSE(std::filesystem::exists(models / ".old-gguf-parakeet-leftover"));
    EXPECT_TRUE(std::filesystem::exists(models / ".old-other-model-kept" / "x"));
    EXPECT_EQ(AtomicFile::read(target / "model.gguf"), "weights");
}

TEST_F(ParakeetFetcherTest, ClearsTheTiersOtherResumeData)
{
    LLMResumeDataStore::Identity other { "parakeet-gguf", "0.9", "aa", "old-key" };
    LLMResumeDataStore::Identity unrelated { "qwen4b", "1", "bb", "k" };
    resumeStore.save(other, "resume");
    resumeStore.save(unrelated, "resume");
    auto asset = service.offer("parakeetGGUF", workerModelArchive());
    auto task = startFetch(asset, testFolder.root() / "models" / "gguf-parakeet");
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
    EXPECT_FALSE(std::filesystem::exists(*resumeStore.directory / (other.filenameComponent() + ".resume")));
    EXPECT_TRUE(
        std::filesystem::exists(*resumeStore.directory / (unrelated.filenameComponent() + ".resume")));
}

class SpeechModelDownloadTest : public ParakeetFetcherTest {
protected:
    std::shared_ptr<ParakeetTranscriber> makeTranscriber()
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &status;
        dependencies.clock = &clock;
        dependencies.build = testing::workerBuild();
        dependencies.workerExecutable = testing::fakeWorker();
        dependencies.systemSpeechModel = testFolder.root() / "no-system-model";
        dependencies.gate = gate;
        dependencies.downloader = downloader;
        dependencies.resumeStore = resumeStore;
        QObject::connect(
            &status, &SpeechModelStatus::phaseChanged, [this] { phases.push_back(status.phase()); });
        return ParakeetTranscriber::create(dependencies);
    }

    platform::FakeSpeechRuntime runtime;
    SpeechModelStatus status;
    std::vector<Phase> phases;
};

TEST_F(SpeechModelDownloadTest, TheWorkerEngineDownloadsAnAbsentModelAndBecomesReady)
{
    service.offer("parakeetGGUF", workerModelArchive());
    auto transcriber = makeTranscriber();
    EXPECT_FALSE(transcriber->isBundleInstalled());
    testing::runOnMain([&]() -> Async<void> { co_await transcriber->warmUp(); });
    EXPECT_TRUE(std::filesystem::exists(testFolder.modelsRoot() / "gguf-parakeet" / "fake.model"));
    testing::pumpUntil([&] { return status.phase() == Phase::ready(); });
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), Phase::working(0, "Preparing\u2026"));
    EXPECT_EQ(phases.back(), Phase::ready());
    EXPECT_EQ(testing::runOnMain([&]() -> Async<std::string> {
        co_return co_await transcriber->transcribe(std::vector<float>(4800, 0.5f));
    }),
        "samples=4800 first=0.5 last=0.5 sum=2400");
    testing::runOnMain([&]() -> Async<void> { co_await transcriber->unload(); });
}

TEST_F(SpeechModelDownloadTest, AFailedDownloadFailsTheWorkerEngineLoad)
{
    service.offer("parakeetGGUF", workerModelArchive());
    service.answerFirst(std::vector<int>(15, 503));
    auto transcriber = makeTranscriber();
    auto task = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::finishAdvancing(task, clock, 500ms);
    try {
        task.get();
        ADD_FAILURE() << "the warm-up succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.message(), "Parakeet model load failed: Gate returned 503");
    }
    testing::pumpUntil([&] { return status.phase() == Phase::failed("Couldn't prepare the speech model"); });
    auto state = testing::runOnMain(
        [&]() -> Async<ParakeetTranscriber::State> { co_return co_await transcriber->state(); });
    EXPECT_EQ(state, ParakeetTranscriber::State::failedWith("Gate returned 503"));
}

TEST_F(SpeechModelDownloadTest, AManifestWithoutTheWorkerAssetFailsWithoutRetrying)
{
    service.offer("parakeet", workerModelArchive());
    auto transcriber = makeTranscriber();
    try {
        testing::runOnMain([&]() -> Async<void> { co_await transcriber->warmUp(); });
        ADD_FAILURE() << "the warm-up succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.message(), "Parakeet model load failed: The Q6 speech download is not available yet");
    }
    EXPECT_EQ(service.modelRequests(), 0);
    testing::pumpUntil([&] { return status.phase() == Phase::failed("Couldn't prepare the speech model"); });
}

} // namespace
} // namespace tessary
