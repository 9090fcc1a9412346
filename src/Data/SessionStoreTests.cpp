#include "Data/JournaledListWriter.h"
#include "Data/ListStoreTestFixture.h"
#include "Data/SessionRecord.h"
#include "Data/SessionStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::KeychainStatus;

class SessionStoreTest : public testing::ListStoreTest {
protected:
    std::unique_ptr<SessionStore> makeStore() { return std::make_unique<SessionStore>(environment()); }

    std::filesystem::path sessions() const { return dataFile("history/sessions.json"); }
    std::filesystem::path counter() const { return dataFile("history/keystrokes.json"); }

    // The history as the next run reads it: the snapshot with its journal applied.
    nlohmann::json storedHistory()
    {
        auto stored = JournaledListWriter<SessionRecord>(storeFiles.files(), notice, sessions()).load();
        return stored ? nlohmann::json(*stored) : nlohmann::json();
    }

    // The stored forms of the store's entries, in its order.
    static std::vector<SessionRecord> records(const SessionStore& store)
    {
        std::vector<SessionRecord> records;
        for (const auto& entry : store.entries()) {
            records.push_back(SessionRecord::of(entry));
        }
        return records;
    }

    static DictationEntry take(std::string polished, std::int64_t second)
    {
        DictationEntry entry;
        entry.date = at(second);
        entry.durationSec = 4.5;
        entry.raw = "um " + polished;
        entry.polished = std::move(polished);
        return entry;
    }

    // An entry with every field set.
    static DictationEntry fullEntry()
    {
        auto entry = take("Send the budget to Ana.", 30);
        entry.storageID = "2026-03-05_14-07-39_0001";
        entry.isRawBorn = true;
        entry.starred = true;
        entry.wordCountStored = 5;
        entry.polishPath = "modelRan";
        entry.source = "selection";
        return entry;
    }

    // A hand-written history file of one record, with `change` applied to the record.
    void writeRecord(const std::function<void(nlohmann::json&)>& change)
    {
        nlohmann::json record = { { "id", "6F9619FF-8B86-D011-B42D-00C04FC964FF" },
            { "date", "2026-03-05T14:07:09Z" }, { "durationSec", 3 }, { "raw", "hi" }, { "polished", "Hi." },
            { "wordCount", 1 }, { "starred", false }, { "isRawBorn", false } };
        change(record);
        writePlain(sessions(), nlohmann::json::array({ record, record }).dump());
    }
};

TEST_F(SessionStoreTest, EntriesFlushedAtQuitReloadFieldByField)
{
    auto store = makeStore();
    auto full = fullEntry();
    auto counted = take("two  words ", 10);
    store->add(counted);
    store->add(full);
    store->toggleRawPolish(full.id);
    store->addKeystrokesSaved(42);
    store->flushPendingSave();
    store.reset();

    newRun();
    auto reloaded = makeStore();
    ASSERT_EQ(reloaded->entries().size(), 2u);
    auto expectedFull = full;
    expectedFull.showRaw = false;
    EXPECT_EQ(reloaded->entries()[0], expectedFull);
    auto expectedCounted = counted;
    expectedCounted.wordCountStored = 2;
    EXPECT_EQ(reloaded->entries()[1], expectedCounted);
    EXPECT_EQ(reloaded->keystrokesSaved(), 42);
    EXPECT_TRUE(readBytes(sessions()).starts_with("TSENC1"));
}

TEST_F(SessionStoreTest, StoredRecordHasItsKeysAndLeavesAbsentOnesOut)
{
    auto store = makeStore();
    auto full = fullEntry();
    store->add(full);
    store->add(take("Plain.", 0));
    store->flushPendingSave();

    auto saved = document(sessions());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0],
        nlohmann::json({ { "id", full.id.toString(QUuid::WithoutBraces).toUpper().toStdString() },
            { "storageID", "2026-03-05_14-07-39_0001" }, { "date", "2026-03-05T14:07:39Z" },
            { "durationSec", 4.5 }, { "raw", "um Send the budget to Ana." },
            { "polished", "Send the budget to Ana." }, { "wordCount", 5 }, { "starred", true },
            { "isRawBorn", true }, { "polishPath", "modelRan" }, { "source", "selection" } }));
    for (const auto* key : { "storageID", "polishPath", "source", "showRaw" }) {
        EXPECT_FALSE(saved[1].contains(key)) << key;
    }
}

TEST_F(SessionStoreTest, AddKeepsNewestFirstAndPutsANewEntryBeforeOneOfTheSameDate)
{
    auto store = makeStore();
    auto older = take("older", 0);
    auto sameFirst = take("same first", 60);
    auto sameSecond = take("same second", 60);
    store->add(older);
    store->add(sameFirst);
    store->add(take("newest", 120));
    store->add(sameSecond);
    std::vector<std::string> order;
    for (const auto& entry : store->entries()) {
        order.push_back(entry.polished);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("newest", "same second", "same first", "older"));

    store->flushPendingSave();
    store = makeStore();
    order.clear();
    for (const auto& entry : store->entries()) {
        order.push_back(entry.polished);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("newest", "same second", "same first", "older"));
}

TEST_F(SessionStoreTest, AddToAListSetOutOfOrderSortsTheWholeList)
{
    auto store = makeStore();
    store->setEntries({ take("older", 0), take("newest", 120) });
    store->add(take("middle", 60));
    std::vector<std::string> order;
    for (const auto& entry : store->entries()) {
        order.push_back(entry.polished);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("newest", "middle", "older"));
}

// A list set out of order is saved as it stands; the addition that sorts it saves the sorted list.
TEST_F(SessionStoreTest, AListSetOutOfOrderIsSavedAsSetUntilAnAdditionSortsIt)
{
    auto store = makeStore();
    auto older = take("older", 0);
    store->setEntries({ older, take("newest", 120) });
    store->toggleStar(older.id);
    store->flushPendingSave();
    EXPECT_EQ(storedHistory(), nlohmann::json(records(*store)));
    store->add(take("middle", 60));
    store->flushPendingSave();
    EXPECT_EQ(storedHistory(), nlohmann::json(records(*store)));
    EXPECT_EQ(storedHistory()[2]["polished"], "older");
}

// Through a load of a file out of order and the changes of a history far longer than one take, the entries
// stay newest first and every save leaves on disk the list the store holds.
TEST_F(SessionStoreTest, ALongHistoryStaysNewestFirstAndReachesTheFileThroughEveryChange)
{
    std::vector<SessionRecord> stored;
    for (int index = 0; index < 600; ++index) {
        stored.push_back(SessionRecord::of(take("stored " + std::to_string(index), index * 7919 % 600 * 10)));
    }
    ASSERT_TRUE(storeFiles.files().writeAtomically(stored, sessions()));
    auto store = makeStore();
    ASSERT_EQ(store->entries().size(), 600u);
    auto middle = store->entries()[300];
    auto far = store->entries()[450];
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        { "a take newer than every entry", [&] { store->add(take("newest", 7000)); } },
        { "a take older than every entry", [&] { store->add(take("oldest", -10)); } },
        { "a take dated between two entries", [&] { store->add(take("between", 2995)); } },
        { "a take of an entry's date", [&] { store->add(take("same date", 3000)); } },
        { "more takes at the front than a chunk holds, saved a few at a time",
            [&] {
                for (int index = 1; index <= 300; ++index) {
                    store->add(take("front " + std::to_string(index), 7000 + index));
                    if (index % 25 == 0) {
                        store->flushPendingSave();
                    }
                }
            } },
        { "a star far behind the front", [&] { store->toggleStar(far.id); } },
        { "an entry deleted from the middle", [&] { store->deleteEntry(middle.id); } },
        { "a take after the deletion", [&] { store->add(take("after the deletion", 8000)); } },
        { "cleared and a take", [&] { store->clearAll(), store->add(take("after clearing", 9000)); } },
    };
    for (const auto& [name, step] : steps) {
        step();
        store->flushPendingSave();
        const auto& entries = store->entries();
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
            [](const DictationEntry& left, const DictationEntry& right) { return left.date > right.date; }))
            << name;
        EXPECT_EQ(storedHistory(), nlohmann::json(records(*store))) << name;
    }
    EXPECT_EQ(store->entries().size(), 1u);
}

TEST_F(SessionStoreTest, ChangesWithinTheDelayCoalesceIntoOneWriteOfTheLastState)
{
    auto store = makeStore();
    auto first = take("first", 0);
    store->add(first);
    advance(100ms);
    store->add(take("second", 10));
    advance(100ms);
    store->toggleStar(first.id);
    advance(399ms);
    EXPECT_EQ(writes("sessions.json"), 0);
    advance(1ms);
    EXPECT_EQ(writes("sessions.json"), 1);
    auto saved = document(sessions());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1]["starred"], true);
    advance(10s);
    EXPECT_EQ(writes("sessions.json"), 1);
}

// Each save reuses the stored form of the entries that did not change; every change must still reach the
// file, including those to an entry whose identifier another entry shares.
TEST_F(SessionStoreTest, EverySaveHoldsTheEntriesAsTheyNowStand)
{
    auto store = makeStore();
    auto first = take("first", 0);
    auto second = take("second", 10);
    auto twin = take("twin of first", 20);
    twin.id = first.id;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        { "two added", [&] { store->add(first), store->add(second); } },
        { "star toggled", [&] { store->toggleStar(second.id); } },
        { "raw toggled and added again",
            [&] { store->toggleRawPolish(first.id), store->add(take("third", 5)); } },
        { "twin added", [&] { store->add(twin); } },
        { "star of the first under the shared identifier", [&] { store->toggleStar(first.id); } },
        { "second deleted", [&] { store->deleteEntry(second.id); } },
        { "entries replaced",
            [&] {
                store->setEntries({ first, take("replacement", 40) });
            } },
        { "star after the replacement", [&] { store->toggleStar(first.id); } },
    };
    for (const auto& [name, step] : steps) {
        step();
        store->scheduleSave();
        store->flushPendingSave();
        std::vector<SessionRecord> expected;
        for (const auto& entry : store->entries()) {
            expected.push_back(SessionRecord::of(entry));
        }
        EXPECT_EQ(storedHistory(), nlohmann::json(expected)) << name;
    }
}

TEST_F(SessionStoreTest, ToggleRawIsNeverWrittenAndToggleStarIs)
{
    auto store = makeStore();
    auto entry = take("text", 0);
    store->add(entry);
    store->flushPendingSave();
    ASSERT_EQ(writes("sessions.json"), 1);

    EXPECT_EQ(store->toggleRawPolish(entry.id), true);
    advance(1s);
    EXPECT_EQ(writes("sessions.json"), 1);
    EXPECT_EQ(store->toggleStar(entry.id), true);
    advance(1s);
    EXPECT_EQ(writes("sessions.json"), 2);
    EXPECT_EQ(store->toggleRawPolish(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(store->toggleStar(QUuid::createUuid()), std::nullopt);
}

TEST_F(SessionStoreTest, DeletingTheLastEntryWritesAnEmptyList)
{
    auto store = makeStore();
    auto entry = take("only", 0);
    store->add(entry);
    store->flushPendingSave();
    auto removed = store->deleteEntry(entry.id);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->id, entry.id);
    EXPECT_FALSE(store->allowEmptySave());
    store->flushPendingSave();
    EXPECT_EQ(document(sessions()), nlohmann::json::array());
}

TEST_F(SessionStoreTest, ClearAllWritesAnEmptyList)
{
    auto store = makeStore();
    store->add(take("one", 0));
    store->add(take("two", 1));
    store->flushPendingSave();
    store->clearAll();
    store->flushPendingSave();
    EXPECT_EQ(document(sessions()), nlohmann::json::array());
}

TEST_F(SessionStoreTest, AnEmptyListWithoutADeletionIsRefusedOverAPopulatedFile)
{
    auto store = makeStore();
    auto entry = take("keep me", 0);
    store->add(entry);
    store->flushPendingSave();
    auto before = readBytes(sessions());

    store->setEntries({});
    store->scheduleSave();
    advance(400ms);
    EXPECT_EQ(readBytes(sessions()), before);
    EXPECT_EQ(logs->count("wordmere SessionStore: refused empty overwrite of populated sessions.json"), 1u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(SessionStoreTest, ADeletionFlagIsConsumedByTheNextSnapshot)
{
    auto store = makeStore();
    auto first = take("first", 0);
    store->add(first);
    store->add(take("second", 1));
    store->flushPendingSave();

    store->deleteEntry(first.id);
    advance(100ms);
    store->setEntries({});
    store->scheduleSave();
    advance(400ms);
    EXPECT_EQ(document(sessions()).size(), 2u);
    EXPECT_EQ(logs->count("wordmere SessionStore: refused empty overwrite of populated sessions.json"), 1u);
}

TEST_F(SessionStoreTest, DeletingAnUnknownEntrySchedulesNothing)
{
    auto store = makeStore();
    store->add(take("one", 0));
    store->flushPendingSave();
    EXPECT_EQ(store->deleteEntry(QUuid::createUuid()), std::nullopt);
    EXPECT_FALSE(store->allowEmptySave());
    advance(1s);
    EXPECT_EQ(writes("sessions.json"), 1);
}

TEST_F(SessionStoreTest, KeystrokesAreWrittenAtOnceAndOnlyForPositiveCounts)
{
    auto store = makeStore();
    store->addKeystrokesSaved(0);
    store->addKeystrokesSaved(-3);
    EXPECT_EQ(writes("keystrokes.json"), 0);
    store->addKeystrokesSaved(12);
    store->addKeystrokesSaved(30);
    EXPECT_EQ(writes("keystrokes.json"), 2);
    EXPECT_EQ(document(counter()), nlohmann::json({ { "keystrokesSaved", 42 } }));
}

TEST_F(SessionStoreTest, WordCounts)
{
    struct Row {
        const char* polished;
        std::optional<std::int64_t> stored;
        std::int64_t words;
    };
    const Row rows[] = {
        { "  two    words  ", std::nullopt, 2 },
        { "two\nwords", std::nullopt, 1 },
        { "tab\tseparated words", std::nullopt, 2 },
        { "", std::nullopt, 0 },
        { "ignored text", 7, 7 },
    };
    for (const auto& row : rows) {
        DictationEntry entry;
        entry.polished = row.polished;
        entry.wordCountStored = row.stored;
        EXPECT_EQ(entry.wordCount(), row.words) << row.polished;
    }
}

TEST_F(SessionStoreTest, WordsPerMinute)
{
    struct Take {
        std::int64_t words;
        double seconds;
    };
    struct Row {
        const char* name;
        std::vector<Take> takes;
        std::optional<std::int64_t> wpm;
        std::int64_t total;
    };
    const Row rows[] = {
        { "empty", {}, std::nullopt, 0 },
        { "selection polishes only", { { 10, 0 }, { 4, 0 } }, std::nullopt, 14 },
        { "150 words in a minute", { { 150, 60 } }, 150, 150 },
        { "2.5 rounds away from zero", { { 5, 120 } }, 3, 5 },
        { "polishes count in the total only", { { 60, 30 }, { 40, 0 } }, 120, 100 },
    };
    for (const auto& row : rows) {
        std::vector<DictationEntry> entries;
        for (const auto& t : row.takes) {
            DictationEntry entry;
            entry.wordCountStored = t.words;
            entry.durationSec = t.seconds;
            entries.push_back(entry);
        }
        auto store = makeStore();
        store->setEntries(entries);
        EXPECT_EQ(store->wpmAverage(), row.wpm) << row.name;
        EXPECT_EQ(store->totalWords(), row.total) << row.name;
    }
}

TEST_F(SessionStoreTest, TimeTextIsTwentyFourHourInTheCurrentZone)
{
    DictationEntry entry;
    entry.date = at(0); // 2026-03-05T14:07:09Z
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    EXPECT_EQ(entry.timeText(), "23:07");
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Etc/UTC"));
    EXPECT_EQ(entry.timeText(), "14:07");
    icu::TimeZone::setDefault(*saved);
}

// A hand-edited file: one bad record fails the whole file, which is backed up and never replaced by an
// empty list; an unknown key is ignored.
TEST_F(SessionStoreTest, HandEditedFiles)
{
    struct Row {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        bool loads;
    };
    const Row rows[] = {
        { "unknown key", [](auto& r) { r["mood"] = "happy"; }, true },
        { "null optional", [](auto& r) { r["source"] = nullptr; }, true },
        { "integral float count", [](auto& r) { r["wordCount"] = 1.0; }, true },
        { "missing raw", [](auto& r) { r.erase("raw"); }, false },
        { "missing wordCount", [](auto& r) { r.erase("wordCount"); }, false },
        { "string duration", [](auto& r) { r["durationSec"] = "3"; }, false },
        { "Boolean duration", [](auto& r) { r["durationSec"] = true; }, false },
        { "fractional count", [](auto& r) { r["wordCount"] = 1.5; }, false },
        { "numeric star", [](auto& r) { r["starred"] = 1; }, false },
        { "numeric source", [](auto& r) { r["source"] = 3; }, false },
        { "bad identifier", [](auto& r) { r["id"] = "not-an-id"; }, false },
        { "fractional seconds", [](auto& r) { r["date"] = "2026-03-05T14:07:09.5Z"; }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dataFile("history"));
        writeRecord(row.change);
        auto store = makeStore();
        EXPECT_EQ(store->entries().size(), row.loads ? 2u : 0u);
        EXPECT_EQ(storeFiles.files().corruptSiblings(sessions()).size(), row.loads ? 0u : 1u);
        if (!row.loads) {
            auto damaged = readBytes(sessions());
            store->scheduleSave();
            store->flushPendingSave();
            EXPECT_EQ(readBytes(sessions()), damaged);
        }
    }
}

TEST_F(SessionStoreTest, EraseRemovesBothFilesTheirBackupsAndThePendingSave)
{
    auto store = makeStore();
    store->add(take("one", 0));
    store->flushPendingSave();
    store->addKeystrokesSaved(5);
    writePlain(dataFile("history/sessions.json.corrupt-2026-03-05T14-07-09.250Z"), "[");
    store->add(take("pending", 1));

    EXPECT_TRUE(store->eraseEverything());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->keystrokesSaved(), 0);
    advance(1s);
    EXPECT_FALSE(std::filesystem::exists(sessions()));
    EXPECT_FALSE(std::filesystem::exists(counter()));
    EXPECT_TRUE(storeFiles.files().corruptSiblings(sessions()).empty());
    EXPECT_TRUE(makeStore()->eraseEverything());
}

TEST_F(SessionStoreTest, EraseThatCannotRemoveAFileSaysSoAndReloads)
{
    auto store = makeStore();
    auto kept = take("kept", 0);
    store->add(kept);
    store->flushPendingSave();
    // A folder in the counter's place cannot be removed as a file.
    std::filesystem::create_directories(counter() / "occupied");

    EXPECT_FALSE(store->eraseEverything());
    EXPECT_EQ(logs->count("wordmere SessionStore: erase could not remove keystrokes.json: "), 1u);
    EXPECT_EQ(logs->count("wordmere SessionStore: erase incomplete — reloading what survived on disk"), 1u);
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(SessionStoreTest, AFailedSaveShowsItsMessageOncePerRun)
{
    auto store = makeStore();
    std::filesystem::create_directories(storeFiles.dataFolder());
    // A file where the history folder should be makes every write of both files fail.
    writePlain(dataFile("history"), "not a folder");
    store->add(take("one", 0));
    store->flushPendingSave();
    store->addKeystrokesSaved(3);
    store->add(take("two", 1));
    store->flushPendingSave();
    testing::drainMainLoop();
    EXPECT_THAT(toasts, ::testing::ElementsAre("Couldn't save — check disk space"));
    EXPECT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(store->keystrokesSaved(), 3);
}

// The history could not be read at launch for want of the key: nothing is written over it while the key is
// missing, and once the key is back the next save reads it and writes it together with this run's takes.
TEST_F(SessionStoreTest, AHistoryUnreadForWantOfTheKeyIsMergedOnceTheKeyIsBack)
{
    auto store = makeStore();
    auto earlier = take("earlier run", 0);
    store->add(earlier);
    store->addKeystrokesSaved(100);
    store->flushPendingSave();
    store.reset();

    newRun();
    storeFiles.keychain().setOutage(KeychainStatus::locked);
    store = makeStore();
    EXPECT_TRUE(store->entries().empty());
    auto sealed = readBytes(sessions());
    auto whileLocked = take("while locked", 60);
    store->add(whileLocked);
    store->addKeystrokesSaved(5);
    store->flushPendingSave();
    testing::drainMainLoop();
    EXPECT_EQ(readBytes(sessions()), sealed);
    EXPECT_THAT(toasts, ::testing::ElementsAre("Couldn't save — the keyring is locked or unavailable"));

    storeFiles.keychain().setOutage(std::nullopt);
    auto afterUnlock = take("after unlock", 120);
    store->add(afterUnlock);
    store->addKeystrokesSaved(1);
    store->flushPendingSave();
    ASSERT_EQ(store->entries().size(), 3u);
    EXPECT_EQ(store->keystrokesSaved(), 106);
    store.reset();

    newRun();
    auto reloaded = makeStore();
    std::vector<std::string> texts;
    for (const auto& entry : reloaded->entries()) {
        texts.push_back(entry.polished);
    }
    EXPECT_THAT(texts, ::testing::ElementsAre("after unlock", "while locked", "earlier run"));
    EXPECT_EQ(reloaded->keystrokesSaved(), 106);
}

} // namespace
} // namespace tessary
