#include "Foundation/AsyncStream.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Shell/TerminationJoin.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

// What a running service graph looks like to the join: each participant records its calls, and the test
// decides when each reports back.
struct FakeParticipants {
    std::vector<std::string> calls;
    AsyncStream<bool> recordingsDrained;
    bool drainFails = false;
    bool tierBusy = false;
    bool speechDownloading = false;
    int speechWarmUps = 0;
    bool speechCancellationRequested = false;
    int speechCancels = 0;
    std::vector<TerminationJoin::Completion> tierCompletions;
    std::vector<TerminationJoin::Completion> speechCompletions;

    TerminationJoin::ServiceParticipants bind()
    {
        return {
            .finishPasteTransaction = [this] { calls.push_back("finishPaste"); },
            .flushDictation = [this] { calls.push_back("flushDictation"); },
            .drainRecordings = [this]() -> Async<void> {
                calls.push_back("drainRecordings");
                co_await recordingsDrained.next();
                if (drainFails) {
                    throw std::runtime_error("disk gone");
                }
            },
            .tierDownloadsBusy = [this] { return tierBusy; },
            .prepareTierDownloads =
                [this](TerminationJoin::Completion done) {
                    calls.push_back("prepareTiers");
                    tierCompletions.push_back(std::move(done));
                    if (!tierBusy) {
                        runAll(tierCompletions);
                    }
                },
            .speechModelDownloading = [this] { return speechDownloading; },
            .speechModelWarmUps = [this] { return speechWarmUps; },
            // As the speech-model manager does it: at once when idle, else held and the download cancelled.
            .prepareSpeechModel =
                [this](TerminationJoin::Completion done) {
                    calls.push_back("prepareSpeech");
                    if (!speechDownloading && speechWarmUps <= 0) {
                        done();
                        return;
                    }
                    speechCompletions.push_back(std::move(done));
                    if (speechDownloading && !speechCancellationRequested) {
                        speechCancellationRequested = true;
                        ++speechCancels;
                    }
                },
        };
    }

    static void runAll(std::vector<TerminationJoin::Completion>& completions)
    {
        auto taken = std::move(completions);
        completions.clear();
        for (auto& completion : taken) {
            completion();
        }
    }
};

class TerminationJoinTest : public ::testing::Test {
protected:
    ~TerminationJoinTest() override
    {
        join.reset();
        testing::drainMainLoop();
    }

    TerminationJoin::Answer request()
    {
        auto answer = join->shouldTerminate();
        testing::drainMainLoop();
        return answer;
    }

    void drainRecordings()
    {
        participants.recordingsDrained.send(true);
        testing::drainMainLoop();
    }

    void advance(Clock::Duration duration)
    {
        testing::drainMainLoop();
        clock.advance(duration);
        testing::drainMainLoop();
    }

    std::size_t count(const std::string& call) const
    {
        return std::size_t(std::count(participants.calls.begin(), participants.calls.end(), call));
    }

    ManualClock clock;
    ScopedLogCapture log;
    FakeParticipants participants;
    std::vector<std::string> flushes;
    int replies = 0;
    std::unique_ptr<TerminationJoin> join = std::make_unique<TerminationJoin>(
        std::vector<std::function<void()>> {
            [this] { flushes.push_back("history"); },
            [this] { flushes.push_back("transcripts"); },
            [this] { flushes.push_back("replacements"); },
            [this] { flushes.push_back("vocabulary"); },
        },
        [this] { ++replies; }, clock);
};

TEST_F(TerminationJoinTest, WithNothingRunningOnlyTheRecordingQueueIsAwaited)
{
    join->bindServices(participants.bind());
    EXPECT_EQ(request(), TerminationJoin::Answer::terminateLater);
    EXPECT_EQ(participants.calls,
        (std::vector<std::string> { "finishPaste", "flushDictation", "drainRecordings" }));
    EXPECT_EQ(flushes, (std::vector<std::string> { "history", "transcripts", "replacements", "vocabulary" }));
    EXPECT_TRUE(join->isTerminationJoinInFlight());
    EXPECT_TRUE(join->isPreparingDownloadsForTermination());
    EXPECT_EQ(replies, 0);

    drainRecordings();
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(join->isTerminationJoinInFlight());
    EXPECT_FALSE(join->isPreparingDownloadsForTermination());
    advance(TerminationJoin::ceiling);
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(log->contains(TerminationJoin::ceilingMessage));
}

// Counter 3: the reply waits for the recordings, the tier suspensions and the speech model, in any order.
struct DownloadCase {
    const char* name;
    bool tierBusy;
    bool speechDownloading;
    int speechWarmUps;
    int expectedCancels;
};

class TerminationJoinDownloadTest : public TerminationJoinTest,
                                    public ::testing::WithParamInterface<DownloadCase> { };

TEST_P(TerminationJoinDownloadTest, RepliesOnlyOnceEveryParticipantReported)
{
    const auto& given = GetParam();
    participants.tierBusy = given.tierBusy;
    participants.speechDownloading = given.speechDownloading;
    participants.speechWarmUps = given.speechWarmUps;
    join->bindServices(participants.bind());
    EXPECT_EQ(request(), TerminationJoin::Answer::terminateLater);
    EXPECT_EQ(count("prepareTiers"), 1u);
    EXPECT_EQ(count("prepareSpeech"), 1u);
    EXPECT_EQ(participants.speechCancels, given.expectedCancels);

    drainRecordings();
    EXPECT_EQ(replies, 0);
    if (given.tierBusy) {
        FakeParticipants::runAll(participants.tierCompletions);
    }
    EXPECT_EQ(replies, given.speechDownloading || given.speechWarmUps > 0 ? 0 : 1);
    FakeParticipants::runAll(participants.speechCompletions);
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(join->isTerminationJoinInFlight());
}

INSTANTIATE_TEST_SUITE_P(Downloads, TerminationJoinDownloadTest,
    ::testing::Values(DownloadCase { "tierDownload", true, false, 0, 0 },
        DownloadCase { "speechDownload", false, true, 0, 1 },
        DownloadCase { "speechWarmUpOnly", false, false, 1, 0 },
        DownloadCase { "tierAndSpeech", true, true, 0, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminationJoinTest, AHungParticipantIsCutOffAtExactlyTwelveSeconds)
{
    participants.tierBusy = true;
    join->bindServices(participants.bind());
    request();
    drainRecordings();
    advance(TerminationJoin::ceiling - std::chrono::nanoseconds(1));
    EXPECT_EQ(replies, 0);
    advance(std::chrono::nanoseconds(1));
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(log->count(TerminationJoin::ceilingMessage, LogLevel::error), 1u);
    EXPECT_FALSE(join->isTerminationJoinInFlight());

    // The hung participant reporting late changes nothing.
    FakeParticipants::runAll(participants.tierCompletions);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(log->count(TerminationJoin::ceilingMessage), 1u);
}

TEST_F(TerminationJoinTest, QuitTwiceStartsOneJoinAndRepliesOnceButFlushesAgain)
{
    for (bool downloads : { false, true }) {
        SCOPED_TRACE(downloads ? "counter 3" : "counter 1");
        participants = {};
        participants.tierBusy = downloads;
        flushes.clear();
        replies = 0;
        join->bindServices(participants.bind());
        EXPECT_EQ(request(), TerminationJoin::Answer::terminateLater);
        EXPECT_EQ(request(), TerminationJoin::Answer::terminateLater);
        EXPECT_EQ(count("drainRecordings"), 1u);
        EXPECT_EQ(count("prepareTiers"), downloads ? 1u : 0u);
        EXPECT_EQ(count("flushDictation"), 2u);
        EXPECT_EQ(count("finishPaste"), 2u);
        EXPECT_EQ(flushes.size(), 8u);

        drainRecordings();
        FakeParticipants::runAll(participants.tierCompletions);
        advance(TerminationJoin::ceiling);
        EXPECT_EQ(replies, 1);
    }
}

TEST_F(TerminationJoinTest, AnEarlyLaunchStopTerminatesNowAfterTheStoreFlushes)
{
    EXPECT_EQ(request(), TerminationJoin::Answer::terminateNow);
    EXPECT_EQ(flushes, (std::vector<std::string> { "history", "transcripts", "replacements", "vocabulary" }));
    EXPECT_TRUE(participants.calls.empty());
    EXPECT_FALSE(join->isTerminationJoinInFlight());
    advance(TerminationJoin::ceiling);
    EXPECT_EQ(replies, 0);
}

TEST_F(TerminationJoinTest, AFailedRecordingDrainIsLoggedAndStillCountsAsArrived)
{
    participants.drainFails = true;
    join->bindServices(participants.bind());
    request();
    drainRecordings();
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(log->count("recording queue not drained before quitting: disk gone", LogLevel::error), 1u);
}

} // namespace
} // namespace tessary
