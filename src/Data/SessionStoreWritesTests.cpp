#include "Data/ListStoreTestFixture.h"
#include "Data/SessionStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// The history saved to a plain file outside the sealed folder, so the test reads each write as it is made:
// the atomic write's temporary file holds the snapshot being written. The first write can be held until
// the test lets it go, from another thread once the main thread has reached the call under test.
class SessionStoreWritesTest : public testing::ListStoreTest {
protected:
    SessionStoreWritesTest()
    {
        storeFiles.files().setBeforeRenameHook([this](const std::filesystem::path& temporary) {
            auto size = nlohmann::json::parse(readBytes(temporary)).size();
            {
                std::lock_guard lock(mutex_);
                writtenSizes_.push_back(size);
            }
            if (holdFirstWrite_.exchange(false)) {
                firstWriteReleased_.wait();
            }
        });
    }

    ~SessionStoreWritesTest() override
    {
        if (releaser_.joinable()) {
            releaser_.join();
        }
    }

    std::unique_ptr<SessionStore> makeStore() { return std::make_unique<SessionStore>(environment(), file_); }

    void holdFirstWrite() { holdFirstWrite_ = true; }
    void releaseFirstWrite() { firstWriteReleased_.count_down(); }
    // Lets the held write go once the main thread has announced, with `reachedCall()`, that it is inside
    // the call that must wait for it.
    void releaseFirstWriteDuringCall()
    {
        releaser_ = std::thread([this] {
            reachedCall_.wait(false);
            releaseFirstWrite();
        });
    }
    void reachedCall()
    {
        reachedCall_ = true;
        reachedCall_.notify_one();
    }

    void addAndLetTheSaveFallDue(SessionStore& store, const std::string& text, std::int64_t second)
    {
        DictationEntry entry;
        entry.date = at(second);
        entry.polished = text;
        entry.raw = text;
        store.add(entry);
        clock.advance(DebouncedSaver::storeDelay);
        testing::drainMainLoop();
    }

    std::vector<std::size_t> writtenSizes()
    {
        std::lock_guard lock(mutex_);
        return writtenSizes_;
    }
    std::size_t entriesOnDisk() { return nlohmann::json::parse(readBytes(file_)).size(); }

    testing::TemporaryFolder plainFolder_ { "tessary-plain-history" };
    std::filesystem::path file_ = plainFolder_.path() / "sessions.json";

private:
    std::mutex mutex_;
    std::vector<std::size_t> writtenSizes_;
    std::atomic<bool> holdFirstWrite_ = false;
    std::latch firstWriteReleased_ { 1 };
    std::atomic<bool> reachedCall_ = false;
    std::thread releaser_;
};

TEST_F(SessionStoreWritesTest, TheFileHoldsExactlyTheBytesOfTheWholeDocumentWrite)
{
    std::vector<DictationEntry> entries;
    for (int i = 0; i < 100; ++i) {
        DictationEntry entry;
        entry.date = at(i) + std::chrono::milliseconds(i * 7);
        entry.durationSec = 0.3 * i;
        entry.polished = i % 3 ? "Grüße “aus” Köln\n 🎉 line\nbreak" : "plain text";
        entry.raw = i % 2 ? entry.polished : "um " + entry.polished;
        entry.starred = i % 5 == 0;
        entry.isRawBorn = i % 4 == 0;
        if (i % 2 == 0) {
            entry.storageID = "2026-03-05_14-07-39_" + std::to_string(i);
            entry.polishPath = "modelRan";
        }
        entries.push_back(std::move(entry));
    }
    auto store = makeStore();
    store->setEntries(entries);
    store->scheduleSave();
    store->flushPendingSave();
    entries[17].starred = !entries[17].starred;
    store->setEntries(entries);
    store->scheduleSave();
    store->flushPendingSave();

    std::vector<SessionRecord> records;
    for (const auto& entry : store->entries()) {
        records.push_back(SessionRecord::of(entry));
    }
    auto wholeDocument = plainFolder_.path() / "whole.json";
    ASSERT_TRUE(storeFiles.files().writeAtomically(records, wholeDocument));
    EXPECT_EQ(readBytes(file_), readBytes(wholeDocument));
}

TEST_F(SessionStoreWritesTest, SnapshotsTakenWhileAWriteIsHeldLandInOrderWithTheLastOnDisk)
{
    auto store = makeStore();
    holdFirstWrite();
    addAndLetTheSaveFallDue(*store, "one", 1);
    addAndLetTheSaveFallDue(*store, "two", 2);
    addAndLetTheSaveFallDue(*store, "three", 3);
    releaseFirstWrite();
    pendingWrites->waitUntilNone();
    EXPECT_EQ(writtenSizes(), (std::vector<std::size_t> { 1, 2, 3 }));
    EXPECT_EQ(entriesOnDisk(), 3u);
}

TEST_F(SessionStoreWritesTest, FlushDuringAWriteInFlightReturnsOnlyAfterItAndThePendingSave)
{
    auto store = makeStore();
    holdFirstWrite();
    addAndLetTheSaveFallDue(*store, "one", 1);
    DictationEntry second;
    second.date = at(2);
    second.polished = "two";
    store->add(second);
    releaseFirstWriteDuringCall();
    reachedCall();
    store->flushPendingSave();
    EXPECT_EQ(writtenSizes(), (std::vector<std::size_t> { 1, 2 }));
    EXPECT_EQ(entriesOnDisk(), 2u);
}

TEST_F(SessionStoreWritesTest, EraseWaitsForTheWriteInFlightSoNothingLandsAfterIt)
{
    auto store = makeStore();
    holdFirstWrite();
    addAndLetTheSaveFallDue(*store, "one", 1);
    releaseFirstWriteDuringCall();
    reachedCall();
    EXPECT_TRUE(store->eraseEverything());
    pendingWrites->waitUntilNone();
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(SessionStoreWritesTest, AnEmptySaveIsJudgedOnTheFileTheEarlierSaveLeaves)
{
    auto store = makeStore();
    holdFirstWrite();
    addAndLetTheSaveFallDue(*store, "one", 1);
    store->setEntries({});
    store->scheduleSave();
    releaseFirstWriteDuringCall();
    reachedCall();
    clock.advance(DebouncedSaver::storeDelay);
    testing::drainMainLoop();
    pendingWrites->waitUntilNone();
    EXPECT_EQ(writtenSizes(), (std::vector<std::size_t> { 1 }));
    EXPECT_EQ(entriesOnDisk(), 1u);
    EXPECT_TRUE(logs->contains("refused empty overwrite of populated sessions.json"));
}

} // namespace
} // namespace tessary
