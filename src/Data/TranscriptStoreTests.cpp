#include "Data/ListStoreTestFixture.h"
#include "Data/TranscriptStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class TranscriptStoreTest : public testing::ListStoreTest {
protected:
    TranscriptStoreTest() { clock.setWallTime(at(0)); }

    void TearDown() override
    {
        for (auto& task : tasks) {
            task.cancel();
        }
        store.reset();
        ListStoreTest::TearDown();
    }

    std::filesystem::path transcripts() const { return dataFile("transcripts.json"); }

    // A job's task as the file-transcription command runs it: it sleeps until stopped.
    Task<void> jobTask()
    {
        auto task
            = spawn(mainExecutor(), [&clock = clock]() -> Async<void> { co_await clock.sleepFor(24h); });
        tasks.push_back(task);
        return task;
    }

    QUuid runningJob(const std::string& name)
    {
        auto id = store->begin(name, 0, "en", TranscriptPhase::transcribing);
        store->track(id, jobTask());
        return id;
    }

    const TranscriptItem* item(const QUuid& id) const
    {
        for (const auto& candidate : store->items()) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }

    std::unique_ptr<TranscriptStore> store = std::make_unique<TranscriptStore>(environment());
    std::vector<Task<void>> tasks;
};

TEST_F(TranscriptStoreTest, FinishedTranscriptsFlushedAtQuitReloadFieldByField)
{
    auto plain = store->begin("talk.m4a", 0, "en", TranscriptPhase::transcribing);
    clock.setWallTime(at(60));
    auto annotated = store->begin("interview.mp4", 0, "de", TranscriptPhase::queued);
    store->begin("still running.wav", 0, "en", TranscriptPhase::queued);
    store->complete(plain, "Hello there.", std::nullopt, 65.2, std::nullopt);
    store->complete(annotated, "Guten Tag.", "guten tag", 12, "");
    store->toggleRaw(annotated);
    store->flushPendingSave();
    auto expected = std::vector { *item(annotated), *item(plain) };
    expected[0].showRaw = false;
    // The phase of a job is not stored; a loaded transcript has the first one.
    expected[1].phase = TranscriptPhase::queued;
    store.reset();

    newRun();
    store = std::make_unique<TranscriptStore>(environment());
    EXPECT_EQ(store->items(), expected);
    auto saved = document(transcripts());
    ASSERT_EQ(saved.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved[0].items()) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys,
        ::testing::ElementsAre("date", "durationSec", "id", "language", "name", "notice", "rawText", "text"));
    EXPECT_FALSE(saved[1].contains("rawText"));
    EXPECT_FALSE(saved[1].contains("notice"));
}

// Each step acts on the job begun at the start and states the job's item afterwards (none: removed), whether
// its task is registered and stopped, and whether a save was scheduled.
TEST_F(TranscriptStoreTest, JobLifeCycle)
{
    struct Expected {
        bool exists;
        bool done = false;
        TranscriptPhase phase = TranscriptPhase::queued;
        double progress = 0;
        bool progressKnown = false;
        bool registered = false;
        bool taskStopped = false;
        bool saved = false;
    };
    struct Step {
        const char* name;
        bool track;
        std::function<void(TranscriptStore&, const QUuid&)> act;
        Expected expected;
    };
    using P = TranscriptPhase;
    const Step steps[] = {
        { "begin", false, [](auto&, auto&) {}, { true } },
        { "track", true, [](auto&, auto&) {}, { true, false, P::queued, 0, false, true } },
        { "transcribing", true, [](auto& s, auto& id) { s.setPhase(id, P::transcribing); },
            { true, false, P::transcribing, 0, false, true } },
        { "progress below 0", true, [](auto& s, auto& id) { s.updateProgress(id, -0.2); },
            { true, false, P::queued, 0, true, true } },
        { "progress above 1", true, [](auto& s, auto& id) { s.updateProgress(id, 1.7); },
            { true, false, P::queued, 1, true, true } },
        { "polishing from 0.3", true,
            [](auto& s, auto& id) {
                s.updateProgress(id, 0.3);
                s.setPhase(id, P::polishing);
            },
            { true, false, P::polishing, 0.55, true, true } },
        { "polishing from 0.8", true,
            [](auto& s, auto& id) {
                s.updateProgress(id, 0.8);
                s.setPhase(id, P::polishing);
            },
            { true, false, P::polishing, 0.8, true, true } },
        { "polishing unknown progress", true, [](auto& s, auto& id) { s.setPhase(id, P::polishing); },
            { true, false, P::polishing, 0.55, true, true } },
        { "complete", true,
            [](auto& s, auto& id) { s.complete(id, "text", std::nullopt, std::nullopt, std::nullopt); },
            { true, true, P::queued, 1, true, false, false, true } },
        { "fail", true, [](auto& s, auto& id) { s.fail(id); }, { false } },
        { "cancelRun", true, [](auto& s, auto& id) { EXPECT_TRUE(s.cancelRun(id)); },
            { false, false, P::queued, 0, false, false, true } },
        { "cancelRun untracked", false, [](auto& s, auto& id) { EXPECT_FALSE(s.cancelRun(id)); }, { true } },
        { "delete running", true, [](auto& s, auto& id) { s.deleteItem(id); },
            { false, false, P::queued, 0, false, false, true, true } },
        { "erase", true, [](auto& s, auto&) { EXPECT_TRUE(s.eraseEverything()); },
            { false, false, P::queued, 0, false, false, true } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        store = std::make_unique<TranscriptStore>(environment());
        auto id = store->begin("talk.m4a", 0, "en", TranscriptPhase::queued);
        Task<void> task;
        if (step.track) {
            task = jobTask();
            store->track(id, task);
        }
        step.act(*store, id);
        const auto* found = item(id);
        ASSERT_EQ(found != nullptr, step.expected.exists);
        if (found) {
            EXPECT_EQ(found->done, step.expected.done);
            EXPECT_EQ(found->phase, step.expected.phase);
            EXPECT_DOUBLE_EQ(found->progress, step.expected.progress);
            EXPECT_EQ(found->progressKnown, step.expected.progressKnown);
        }
        EXPECT_EQ(store->runs().contains(id), step.expected.registered);
        EXPECT_EQ(task.isCancelRequested(), step.expected.taskStopped);
        advance(400ms);
        EXPECT_EQ(std::filesystem::exists(transcripts()), step.expected.saved);
        std::filesystem::remove(transcripts());
    }
}

TEST_F(TranscriptStoreTest, TrackingAJobThatIsGoneStopsItsTask)
{
    auto task = jobTask();
    store->track(QUuid::createUuid(), task);
    EXPECT_TRUE(store->runs().empty());
    EXPECT_TRUE(task.isCancelRequested());
}

TEST_F(TranscriptStoreTest, JobsAreInsertedInFrontAndLoadedTranscriptsSortedByDate)
{
    auto first = store->begin("first", 0, "en", TranscriptPhase::transcribing);
    auto second = store->begin("second", 0, "en", TranscriptPhase::queued);
    ASSERT_EQ(store->items().size(), 2u);
    EXPECT_EQ(store->items()[0].id, second);
    EXPECT_EQ(store->items()[1].id, first);

    writePlain(transcripts(), R"([
        {"id":"00000000-0000-0000-0000-000000000001","name":"a","date":"2026-03-05T14:07:09Z","durationSec":1,"language":"en","text":"a"},
        {"id":"00000000-0000-0000-0000-000000000002","name":"b","date":"2026-03-06T14:07:09Z","durationSec":1,"language":"en","text":"b"},
        {"id":"00000000-0000-0000-0000-000000000003","name":"c","date":"2026-03-05T14:07:09Z","durationSec":1,"language":"en","text":"c","rawText":null}
    ])");
    store = std::make_unique<TranscriptStore>(environment());
    std::vector<std::string> names;
    for (const auto& loaded : store->items()) {
        names.push_back(loaded.name);
        EXPECT_FALSE(loaded.rawText);
    }
    EXPECT_THAT(names, ::testing::ElementsAre("b", "a", "c"));
}

TEST_F(TranscriptStoreTest, CompleteKeepsTheReportedDurationAndClearsTheRawText)
{
    auto id = runningJob("talk.m4a");
    store->setDuration(id, 42);
    store->complete(id, "Hello.", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(item(id)->durationSec, 42);
    EXPECT_FALSE(item(id)->rawText);
    EXPECT_EQ(store->toggleRaw(id), std::nullopt);
    EXPECT_EQ(store->toggleRaw(QUuid::createUuid()), std::nullopt);
    store->complete(id, "Hello again.", "hello again", 50, std::nullopt);
    EXPECT_DOUBLE_EQ(item(id)->durationSec, 50);
    EXPECT_EQ(store->toggleRaw(id), true);
    EXPECT_EQ(store->toggleRaw(id), false);
}

TEST_F(TranscriptStoreTest, DeletingTheLastTranscriptWritesAnEmptyList)
{
    auto id = runningJob("talk.m4a");
    store->complete(id, "Hello.", std::nullopt, 3, std::nullopt);
    store->flushPendingSave();
    store->deleteItem(id);
    store->flushPendingSave();
    EXPECT_EQ(document(transcripts()), nlohmann::json::array());
}

TEST_F(TranscriptStoreTest, DeletingAnUnfinishedJobSavesTheFinishedOnesUnchanged)
{
    auto finished = runningJob("done.m4a");
    store->complete(finished, "Hello.", std::nullopt, 3, std::nullopt);
    store->flushPendingSave();
    auto before = document(transcripts());
    auto running = runningJob("running.m4a");
    store->deleteItem(running);
    store->flushPendingSave();
    EXPECT_EQ(writes("transcripts.json"), 2);
    EXPECT_EQ(document(transcripts()), before);
}

TEST_F(TranscriptStoreTest, EraseDropsThePendingSave)
{
    auto id = runningJob("talk.m4a");
    store->complete(id, "Hello.", std::nullopt, 3, std::nullopt);
    EXPECT_TRUE(store->eraseEverything());
    advance(1s);
    store->flushPendingSave();
    EXPECT_FALSE(std::filesystem::exists(transcripts()));
    EXPECT_TRUE(store->items().empty());
}

TEST_F(TranscriptStoreTest, ARecordWithoutALanguageMakesTheFileUnreadable)
{
    writePlain(transcripts(), R"([
        {"id":"00000000-0000-0000-0000-000000000001","name":"a","date":"2026-03-05T14:07:09Z","durationSec":1,"language":"en","text":"a"},
        {"id":"00000000-0000-0000-0000-000000000002","name":"b","date":"2026-03-06T14:07:09Z","durationSec":1,"text":"b"}
    ])");
    store = std::make_unique<TranscriptStore>(environment());
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(storeFiles.files().corruptSiblings(transcripts()).size(), 1u);
    auto damaged = readBytes(transcripts());
    store->deleteItem(QUuid::createUuid());
    store->flushPendingSave();
    EXPECT_NE(readBytes(transcripts()), damaged);
    EXPECT_EQ(document(transcripts()), nlohmann::json::array());
}

TEST_F(TranscriptStoreTest, StatusLines)
{
    struct Row {
        const char* name;
        std::function<void(TranscriptItem&)> shape;
        const char* meta;
    };
    const Row rows[] = {
        { "waiting, length unknown", [](auto&) {}, "0:00 · WAITING…" },
        { "transcribing",
            [](auto& i) {
                i.phase = TranscriptPhase::transcribing;
                i.durationSec = 61;
            },
            "1:01 · TRANSCRIBING…" },
        { "cleaning up",
            [](auto& i) {
                i.phase = TranscriptPhase::polishing;
                i.durationSec = 3725;
            },
            "1:02:05 · CLEANING UP…" },
        { "finished today",
            [](auto& i) {
                i.done = true;
                i.durationSec = 65;
            },
            "1:05 · EN · TODAY" },
        { "finished yesterday",
            [](auto& i) {
                i.done = true;
                i.date -= 24h;
            },
            "0:00 · EN · YESTERDAY" },
        { "finished with an empty notice",
            [](auto& i) {
                i.done = true;
                i.language = "de";
                i.notice = "";
            },
            "0:00 · DE · TODAY · PARTLY CLEANED UP" },
    };
    for (const auto& row : rows) {
        TranscriptItem shaped;
        shaped.date = at(0);
        shaped.language = "en";
        row.shape(shaped);
        EXPECT_EQ(shaped.meta(at(60)), row.meta) << row.name;
    }
}

TEST_F(TranscriptStoreTest, DurationTexts)
{
    struct Row {
        double seconds;
        const char* text;
    };
    const Row rows[] = {
        { 0, "0:00" },
        { -3, "0:00" },
        { std::nan(""), "0:00" },
        { 0.4, "0:00" },
        { 0.5, "0:01" },
        { 59.5, "1:00" },
        { 61, "1:01" },
        { 3599.4, "59:59" },
        { 3599.5, "1:00:00" },
        { 36000, "10:00:00" },
        { 400000, "111:06:40" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TranscriptItem::format(row.seconds), row.text) << row.seconds;
    }
}

} // namespace
} // namespace tessary
