// The segmented downloader against the shared model service on 127.0.0.1: resumption, stale server copies,
// retries on the manual clock, the disk rule, meta.json and the window of parts in flight.
#include "Delivery/SegmentedArtifactDownload.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Foundation/Task.h"
#include "Platform/Crypto/Sha256.h"
#include "support/MainLoop.h"
#include "support/ModelService.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Download = SegmentedArtifactDownload;
using SegmentError = Download::SegmentError;
using Answer = testing::ModelService::Answer;

constexpr const char* segmentScope = "parakeet-0123";

std::string randomArchive(std::size_t size)
{
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = char(generator() & 0xff);
    }
    return bytes;
}

// An IMF-fixdate, whole seconds.
std::string httpDate(std::chrono::system_clock::time_point time)
{
    static constexpr const char* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char* months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    auto seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", days[utc.tm_wday], utc.tm_mday,
        months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

class SegmentedDownloadTest : public ::testing::Test {
protected:
    SegmentedDownloadTest() { service.offer("parakeet", archive); }

    Download downloader()
    {
        Download::Environment environment;
        environment.clock = &clock;
        environment.jitter = [] { return 0.25; };
        environment.availableSpace = [this](const std::filesystem::path&) { return available; };
        return Download(folder / "parts", folder / "tmp", environment);
    }
    std::filesystem::path scopeFolder() { return folder / "parts" / segmentScope; }
    void writePart(int index, const std::string& bytes)
    {
        std::filesystem::create_directories(scopeFolder());
        AtomicFile::write(scopeFolder() / Download::partFileName(index), bytes);
    }

    Task<Download::FetchedArchive> start(std::int64_t total, int concurrency = 1, std::int64_t partSize = 100)
    {
        auto request = HttpGet::Request { service.baseURL() + "v1/model/parakeet" };
        return spawn(mainExecutor(),
            [this, request, total, concurrency, partSize]() -> Async<Download::FetchedArchive> {
                // Named: g++ 12 destroys temporaries of a co_await expression twice.
                auto download = downloader();
                Download::Progress report
                    = [this](std::int64_t done, std::int64_t) { progress.push_back(done); };
                co_return co_await download.fetch(
                    request, total, segmentScope, concurrency, partSize, report);
            });
    }
    // Pumps the main loop, recording every back-off and letting it pass, until the task ends.
    void finish(const Task<Download::FetchedArchive>& task)
    {
        while (!task.isFinished()) {
            testing::pumpUntil([&] { return task.isFinished() || clock.sleeperCount() > 0; });
            if (clock.sleeperCount() > 0) {
                sleeps.push_back(waitedSleep());
            }
        }
    }
    // Moves the clock in steps of 250 ms until the sleeper wakes; returns how long it slept.
    Clock::Duration waitedSleep()
    {
        Clock::Duration slept {};
        while (clock.sleeperCount() > 0) {
            clock.advance(250ms);
            slept += 250ms;
        }
        return slept;
    }
    // Lets each back-off pass after checking that it lasts the expected time, then finishes the task.
    void expectSleeps(
        const Task<Download::FetchedArchive>& task, const std::vector<Clock::Duration>& expected)
    {
        for (auto duration : expected) {
            ASSERT_TRUE(testing::pumpUntil([&] { return clock.sleeperCount() > 0; }));
            clock.advance(duration - 1ms);
            EXPECT_EQ(clock.sleeperCount(), 1u) << "still backing off";
            auto before = service.modelRequests();
            clock.advance(1ms);
            ASSERT_TRUE(testing::pumpUntil([&] { return service.modelRequests() > before; }));
        }
        finish(task);
        EXPECT_TRUE(sleeps.empty()) << "no further back-off";
    }
    Download::FetchedArchive fetched(std::int64_t total, int concurrency = 1, std::int64_t partSize = 100)
    {
        auto task = start(total, concurrency, partSize);
        finish(task);
        return task.get();
    }
    SegmentError failure(std::int64_t total, int concurrency = 1, std::int64_t partSize = 100)
    {
        auto task = start(total, concurrency, partSize);
        finish(task);
        try {
            task.get();
        } catch (const SegmentError& error) {
            return error;
        }
        throw std::runtime_error("the fetch did not fail with a segment error");
    }
    std::string contents(const std::filesystem::path& file)
    {
        return AtomicFile::read(file).value_or("<missing>");
    }
    void expectArchive(const Download::FetchedArchive& result)
    {
        EXPECT_TRUE(contents(result.url) == archive) << "the joined archive is the server's";
        EXPECT_EQ(result.sha256Hex, platform::Sha256::hex(platform::Sha256::digest(archive)));
        EXPECT_TRUE(result.url.filename().string().starts_with("wm-segmented-"));
        EXPECT_TRUE(result.url.filename().string().ends_with(".tar.gz"));
        EXPECT_EQ(result.url.parent_path(), folder / "tmp");
        EXPECT_FALSE(std::filesystem::exists(scopeFolder())) << "a joined download leaves no parts";
    }

    testing::TemporaryFolder folder { "tessary-segments" };
    std::string archive = randomArchive(1000);
    testing::ModelService service;
    ManualClock clock;
    std::optional<std::int64_t> available;
    std::vector<std::int64_t> progress;
    std::vector<Clock::Duration> sleeps;
};

TEST_F(SegmentedDownloadTest, AResumedFetchAsksOnlyForTheMissingBytes)
{
    writePart(0, archive.substr(0, 100)); // complete
    writePart(2, archive.substr(200, 30)); // 30 of 100 bytes
    writePart(3, archive.substr(300, 100) + "overlong"); // cut back to its length
    auto result = fetched(1000);
    expectArchive(result);
    auto ranges = service.ranges();
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "bytes=100-199");
    EXPECT_EQ(ranges[1], "bytes=230-299") << "the part at 200 with 30 bytes asks for the rest only";
    EXPECT_EQ(ranges.size(), 8u) << "complete parts are not asked again";
    EXPECT_EQ(service.bodyBytes(), 1000 - 100 - 30 - 100);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 230)
        << "progress starts at the bytes present, an overlong part counted at its length";
    EXPECT_EQ(progress.back(), 1000);
}

TEST_F(SegmentedDownloadTest, ExtraBytesAreDroppedAndACutTransferResumesWhereItStopped)
{
    service.script({ Answer { .extraBytes = 5000 }, Answer { .cutAfter = 40 } });
    auto task = start(1000);
    expectSleeps(task, { 1250ms }); // 2^0 s and the jitter
    expectArchive(task.get());
    auto ranges = service.ranges();
    ASSERT_GE(ranges.size(), 3u);
    EXPECT_EQ(ranges[1], "bytes=100-199");
    EXPECT_EQ(ranges[2], "bytes=140-199") << "the retry asks for the rest of the part only";
}

TEST_F(SegmentedDownloadTest, AChangedServerCopyWipesThePartsOnceAndStartsOver)
{
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::optional<std::string> storedETag;
    };
    const Case cases[] = {
        { "changed ETag", {}, "\"archive-0\"" },
        { "range ignored", { Answer { .ignoreRange = true } }, std::nullopt },
        { "416", { Answer { .status = 416 } }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePart(0, archive.substr(0, 100));
        writePart(1, std::string(50, 'x'));
        AtomicFile::write(scopeFolder() / "meta.json", Download::Meta { 1000, c.storedETag, 100 }.encoded());
        auto before = service.ranges().size();
        service.script(c.answers);
        progress.clear();
        auto result = fetched(1000);
        expectArchive(result);
        auto ranges = service.ranges();
        ASSERT_GT(ranges.size(), before + 1);
        EXPECT_EQ(ranges[before], "bytes=150-199");
        EXPECT_EQ(ranges[before + 1], "bytes=0-99") << "the second attempt starts from byte 0";
        EXPECT_EQ(ranges.size() - before, 11u);
        EXPECT_EQ(progress.front(), 150);
        EXPECT_NE(std::find(progress.begin(), progress.end(), 0), progress.end())
            << "progress goes back once";
        std::filesystem::remove(result.url);
    }
}

TEST_F(SegmentedDownloadTest, StaleAgainReachesTheCallerWithoutAThirdAttempt)
{
    service.script({ Answer { .status = 416 }, Answer { .status = 416 }, Answer { .status = 416 } });
    EXPECT_EQ(failure(1000).kind(), SegmentError::Kind::staleParts);
    EXPECT_EQ(service.modelRequests(), 2);
}

TEST_F(SegmentedDownloadTest, AnswersThatEndTheFetchAtOnce)
{
    struct Case {
        const char* name;
        Answer answer;
        SegmentError::Kind kind;
        long status;
    };
    const Case cases[] = {
        { "wrong range start", Answer { .claimedStart = 0 }, SegmentError::Kind::rangeNotHonored, 0 },
        { "not found", Answer { .status = 404 }, SegmentError::Kind::badStatus, 404 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scopeFolder());
        writePart(2, archive.substr(200, 30));
        auto before = service.modelRequests();
        service.script({ Answer {}, Answer {}, c.answer });
        auto error = failure(1000);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(service.modelRequests() - before, 3) << "not retried";
        EXPECT_TRUE(sleeps.empty());
        EXPECT_EQ(contents(scopeFolder() / "part-0002"), archive.substr(200, 30)) << "parts are kept";
    }
}

TEST_F(SegmentedDownloadTest, TransientStatusesBackOffOnTheClockThenEndAsBadStatus)
{
    std::vector<Answer> unavailable(5, Answer { .status = 503 });
    service.script(unavailable);
    auto task = start(1000);
    expectSleeps(task, { 1250ms, 2250ms, 4250ms, 8250ms });
    try {
        task.get();
        ADD_FAILURE() << "the fetch succeeded";
    } catch (const SegmentError& error) {
        EXPECT_EQ(error.kind(), SegmentError::Kind::badStatus);
        EXPECT_EQ(error.status(), 503);
    }
    EXPECT_EQ(service.modelRequests(), 5);

    std::vector<Answer> later(4, Answer { .status = 503, .retryAfter = "5" });
    service.script(later);
    task = start(1000);
    expectSleeps(task, { 5s, 5s, 5s, 5s });
    expectArchive(task.get());

    service.script({ Answer { .status = 503, .retryAfter = "120" } });
    task = start(1000);
    expectSleeps(task, { 60s }); // Retry-After is capped at a minute
    expectArchive(task.get());

    service.script({ Answer { .status = 503, .retryAfter = httpDate(clock.wallNow() + 30s) } });
    task = start(1000);
    expectSleeps(task, { 30s });
    expectArchive(task.get());
}

TEST_F(SegmentedDownloadTest, TheDiskRuleCountsMissingBytesTheArchiveAndTheReserve)
{
    writePart(0, archive.substr(0, 100));
    std::int64_t need = 900 + 1000 + Download::diskReserve;
    available = need - 1;
    auto error = failure(1000);
    EXPECT_EQ(error.kind(), SegmentError::Kind::insufficientDisk);
    EXPECT_EQ(error.what(), fmt::format("Not enough free disk space (about {} MB needed)", need / 1'048'576));
    EXPECT_EQ(service.modelRequests(), 0);
    available = need;
    expectArchive(fetched(1000));

    available = std::int64_t(1) << 40;
    auto absurd = failure(std::numeric_limits<std::int64_t>::max() - 10, 1, 64 * 1024 * 1024);
    EXPECT_EQ(absurd.kind(), SegmentError::Kind::insufficientDisk)
        << "an absurd size saturates, it does not wrap";
}

TEST_F(SegmentedDownloadTest, MetaJsonBindsThePartsToOneSizeAndPartSize)
{
    struct Case {
        const char* name;
        std::string meta;
        bool partsKept;
    };
    const Case cases[] = {
        { "missing", "", true },
        { "corrupt", "{\"totalBytes\":", true },
        { "no part size", R"({"totalBytes":1000})", true },
        { "other size", R"({"totalBytes":999,"partSize":100})", false },
        { "other part size", R"({"totalBytes":1000,"partSize":200})", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePart(1, archive.substr(100, 60));
        if (!c.meta.empty()) {
            AtomicFile::write(scopeFolder() / "meta.json", c.meta);
        }
        auto before = service.ranges().size();
        auto result = fetched(1000);
        expectArchive(result);
        auto ranges = service.ranges();
        auto asked = std::find(ranges.begin() + std::ptrdiff_t(before), ranges.end(), "bytes=100-199");
        EXPECT_EQ(asked == ranges.end(), c.partsKept) << "a kept part asks only for its tail";
        std::filesystem::remove(result.url);
    }
}

TEST_F(SegmentedDownloadTest, AnEmptyArchiveNeedsNoRequest)
{
    auto result = fetched(0);
    EXPECT_EQ(result.sha256Hex, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(contents(result.url), "");
    EXPECT_EQ(service.modelRequests(), 0);
}

TEST_F(SegmentedDownloadTest, ThreePartsAtATimeAndAFailureCancelsTheRest)
{
    service.limitRate(400);
    expectArchive(fetched(1000, 3));
    EXPECT_EQ(service.peakInFlight(), 3) << "part 3 starts only after one of parts 0 to 2 has ended";
    auto ranges = service.ranges();
    ASSERT_EQ(ranges.size(), 10u);
    std::vector<std::string> firstThree(ranges.begin(), ranges.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(firstThree, (std::vector<std::string> { "bytes=0-99", "bytes=100-199", "bytes=200-299" }));

    service.script({ Answer {}, Answer {}, Answer { .status = 404 } });
    auto before = service.modelRequests();
    EXPECT_EQ(failure(1000, 3).status(), 404);
    EXPECT_EQ(service.modelRequests() - before, 3) << "no part starts after the failure";
    EXPECT_TRUE(std::filesystem::exists(scopeFolder() / "meta.json")) << "the scope folder is kept";
}

TEST_F(SegmentedDownloadTest, ACancelledFetchAbortsItsTransfersAndAResumeAsksOnlyForTheRest)
{
    service.limitRate(200);
    auto task = start(1000, 3);
    ASSERT_TRUE(testing::pumpUntil([&] { return service.bodyBytes() >= 60; }));
    task.cancel();
    ASSERT_TRUE(testing::pumpUntil([&] { return task.isFinished(); }));
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_TRUE(testing::pumpUntil([&] { return service.inFlight() == 0; }))
        << "the transfers in flight were aborted";
    auto kept = downloader().partialBytes("parakeet");
    EXPECT_GT(kept, 0) << "the bytes on disk are kept";
    EXPECT_LT(service.bodyBytes(), 1000);

    service.limitRate(0);
    auto served = service.bodyBytes();
    expectArchive(fetched(1000, 3));
    EXPECT_EQ(service.bodyBytes() - served, 1000 - kept) << "the resumed fetch asks only for what is missing";
}

TEST_F(SegmentedDownloadTest, AStopDuringTheJoinEndsItDeletesTheArchiveAndKeepsTheParts)
{
    for (int index = 0; index < 10; ++index) {
        writePart(index, archive.substr(std::size_t(index) * 100, 100));
    }
    auto request = HttpGet::Request { service.baseURL() + "v1/model/parakeet" };
    auto task = std::make_shared<Task<Download::FetchedArchive>>();
    // The last report comes once every part is on disk, just before the join: the stop lands there.
    *task = spawn(
        mainExecutor(), [this, request, stop = std::weak_ptr(task)]() -> Async<Download::FetchedArchive> {
            auto download = downloader();
            Download::Progress report = [stop](std::int64_t done, std::int64_t total) {
                auto running = stop.lock();
                if (running && done == total) {
                    running->cancel();
                }
            };
            co_return co_await download.fetch(request, 1000, segmentScope, 1, 100, report);
        });
    ASSERT_TRUE(testing::pumpUntil([&] { return task->isFinished(); }));
    EXPECT_THROW(task->get(), CancellationError);
    const auto temporary = folder / "tmp";
    EXPECT_TRUE(!std::filesystem::exists(temporary) || std::filesystem::is_empty(temporary))
        << "the partial archive is deleted";
    EXPECT_EQ(downloader().partialBytes("parakeet"), 1000) << "the parts stay for the next fetch";
    EXPECT_EQ(service.modelRequests(), 0);
}

TEST_F(SegmentedDownloadTest, AFetchKilledMidTransferResumesFromItsPartsInTheNextProcess)
{
    archive = randomArchive(64 * 1024);
    service.offer("parakeet", archive);
    service.limitRate(20'000);
    Process helper({ TESSARY_BINARY_DIR "/tests/tessary-segmented-fetch",
                       service.baseURL() + "v1/model/parakeet", std::to_string(archive.size()), segmentScope,
                       (folder / "parts").string(), (folder / "tmp").string(), "16384", "3" },
        {});
    ASSERT_TRUE(testing::pumpUntil([&] { return downloader().partialBytes("parakeet") > 0; }));
    helper.kill();
    auto exit = helper.wait();
    EXPECT_EQ(exit.signal, SIGKILL);
    auto kept = downloader().partialBytes("parakeet");
    EXPECT_LT(kept, std::int64_t(archive.size())) << "killed in the middle of the transfer";

    service.limitRate(0);
    auto served = service.bodyBytes();
    expectArchive(fetched(std::int64_t(archive.size()), 3, 16384));
    EXPECT_EQ(service.bodyBytes() - served, std::int64_t(archive.size()) - kept)
        << "the next fetch of the scope asks only for the bytes that are not on disk";
}

TEST_F(SegmentedDownloadTest, ADrainWaitsForTheFetchOfItsScopeOnly)
{
    service.limitRate(2000);
    auto fetch = start(1000);
    testing::pumpUntil([&] { return service.modelRequests() > 0; });
    auto other = spawn(mainExecutor(), [this]() -> Async<void> {
        auto download = downloader();
        std::string tier = "qwen2b";
        co_await download.discardPartialsAfterDraining(tier);
    });
    testing::pumpUntil([&] { return other.isFinished() || fetch.isFinished(); });
    EXPECT_FALSE(fetch.isFinished()) << "another tier's drain does not wait";
    auto drain = spawn(mainExecutor(), [this]() -> Async<void> {
        auto download = downloader();
        std::string tier = "parakeet";
        co_await download.discardPartialsAfterDraining(tier);
    });
    testing::pumpUntil([&] { return drain.isFinished() || fetch.isFinished(); });
    EXPECT_TRUE(fetch.isFinished()) << "the drain waited for the fetch";
    finish(fetch);
    expectArchive(fetch.get());
    testing::pumpUntil([&] { return drain.isFinished(); });
}

} // namespace
} // namespace tessary
