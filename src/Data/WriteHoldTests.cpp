#include "Data/ListStoreTestFixture.h"
#include "Data/RecordingStore.h"
#include "Data/SessionStore.h"
#include "Data/VocabStore.h"
#include "Data/WriteHold.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class WriteHoldTest : public testing::ListStoreTest {
protected:
    WriteHold& hold() { return storeFiles.files().writeHold(); }

    static void append(VocabStore& store, const std::string& word)
    {
        auto rows = store.rows();
        VocabRow row;
        row.word = word;
        rows.push_back(row);
        store.setRows(std::move(rows));
    }

    std::vector<std::string> savedWords()
    {
        std::vector<std::string> words;
        for (const auto& row : document(dataFile("vocabulary.json"))) {
            words.push_back(row.at("word").get<std::string>());
        }
        return words;
    }
};

TEST_F(WriteHoldTest, AListStoreKeepsItsLatestSaveWhileHeldAndWritesItWhenLifted)
{
    VocabStore store(environment());
    append(store, "Quarkus");
    hold().hold();
    // The save due, a later edit and the quit flush all fall while the hold is on.
    advance(1s);
    append(store, "Tessary");
    store.flushPendingSave();
    advance(1s);
    EXPECT_EQ(writes("vocabulary.json"), 0);
    EXPECT_FALSE(std::filesystem::exists(dataFile("vocabulary.json")));

    hold().lift();
    pendingWrites->waitUntilNone();
    EXPECT_EQ(writes("vocabulary.json"), 1);
    EXPECT_THAT(savedWords(), ::testing::ElementsAre("Quarkus", "Tessary"));
}

TEST_F(WriteHoldTest, ADeletionKeptByTheHoldStillEmptiesThePopulatedFileWhenLifted)
{
    VocabStore store(environment());
    append(store, "Quarkus");
    store.flushPendingSave();
    hold().hold();
    store.remove(store.rows().front().id);
    advance(1s);
    // A later save of the same empty list carries no deletion of its own.
    store.setRows({});
    advance(1s);
    hold().lift();
    pendingWrites->waitUntilNone();
    EXPECT_THAT(savedWords(), ::testing::IsEmpty());
}

TEST_F(WriteHoldTest, AStoreGoneBeforeTheLiftIsNotAskedToSave)
{
    auto store = std::make_unique<VocabStore>(environment());
    hold().hold();
    append(*store, "Quarkus");
    advance(1s);
    store.reset();
    hold().lift();
    EXPECT_EQ(writes("vocabulary.json"), 0);
}

TEST_F(WriteHoldTest, TheKeystrokeCounterIsWrittenOnlyOnceLifted)
{
    SessionStore sessions(environment());
    hold().hold();
    sessions.addKeystrokesSaved(12);
    EXPECT_EQ(sessions.keystrokesSaved(), 12);
    EXPECT_FALSE(std::filesystem::exists(dataFile("history/keystrokes.json")));
    hold().lift();
    EXPECT_EQ(document(dataFile("history/keystrokes.json")).at("keystrokesSaved"), 12);
}

TEST_F(WriteHoldTest, AnEraseDropsWhatTheHoldKept)
{
    VocabStore vocabulary(environment());
    SessionStore sessions(environment());
    hold().hold();
    sessions.addKeystrokesSaved(3);
    DictationEntry entry;
    entry.raw = "kept";
    sessions.add(entry);
    advance(1s);
    EXPECT_TRUE(sessions.eraseEverything());
    hold().lift();
    pendingWrites->waitUntilNone();
    EXPECT_FALSE(std::filesystem::exists(dataFile("history")));
}

class RecordingWriteHoldTest : public WriteHoldTest {
protected:
    RecordingWriteHoldTest() { recordings.followWriteHold(hold()); }

    void drainRecordings()
    {
        testing::runOnMain([this]() -> Async<void> { co_await recordings.prepareForTermination(); });
    }

    DictationRecord take() const
    {
        DictationRecord record;
        record.timestamp = at(0);
        record.storageID = storageID;
        record.raw = "meet at noon";
        return record;
    }

    std::filesystem::path ledger() const { return dataFile("recordings/activity.jsonl"); }

    std::string storageID = RecordingStore::makeStorageID(at(0));
    RecordingStore recordings { clock, storeFiles.dataFolder() };
};

TEST_F(RecordingWriteHoldTest, ATakeFinishedWhileHeldIsFiledOnceLifted)
{
    hold().hold();
    recordings.record(take(), { 0.5F }, true, RecordingRetention::forever());
    drainRecordings();
    EXPECT_FALSE(std::filesystem::exists(dataFile("recordings")));
    hold().lift();
    drainRecordings();
    EXPECT_TRUE(std::filesystem::exists(ledger()));
    EXPECT_TRUE(std::filesystem::exists(RecordingLayout(storeFiles.dataFolder()).wavFile(*take().storageID)));
}

TEST_F(RecordingWriteHoldTest, ATakeKeptWhenEverythingIsErasedNeverLands)
{
    hold().hold();
    recordings.record(take(), { 0.5F }, true, RecordingRetention::forever());
    EXPECT_TRUE(
        testing::runOnMain([this]() -> Async<bool> { co_return co_await recordings.eraseEverything(); }));
    hold().lift();
    drainRecordings();
    EXPECT_FALSE(std::filesystem::exists(dataFile("recordings")));
}

} // namespace
} // namespace tessary
