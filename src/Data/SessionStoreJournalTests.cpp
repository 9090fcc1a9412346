#include "Data/HistoryJournal.h"
#include "Data/JournaledListWriter.h"
#include "Data/ListStoreTestFixture.h"
#include "Data/LittleEndianBytes.h"
#include "Data/SessionRecord.h"
#include "Data/SessionStore.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Keychain/KeychainStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SessionStoreJournalTest : public testing::ListStoreTest {
protected:
    std::unique_ptr<SessionStore> makeStore() { return std::make_unique<SessionStore>(environment()); }

    fs::path sessions() const { return dataFile("history/sessions.json"); }
    fs::path journal() const { return HistoryJournal::pathFor(sessions()); }

    // Takes of one length, so that the journal blocks adding them have one size too.
    static DictationEntry take(const std::string& polished, std::int64_t second)
    {
        DictationEntry entry;
        entry.date = at(second);
        entry.durationSec = 4.5;
        entry.raw = "um " + polished;
        entry.polished = polished;
        return entry;
    }

    static std::vector<std::string> texts(const SessionStore::Entries& entries)
    {
        std::vector<std::string> polished;
        for (const auto& entry : entries) {
            polished.push_back(entry.polished);
        }
        return polished;
    }

    // The entries a store of the next launch reads.
    SessionStore::Entries nextRunEntries()
    {
        newRun();
        return makeStore()->entries();
    }

    // Every file of the history folder as it reads in the clear: the raw bytes, the sealed files opened,
    // and every commit slot and block of a journal (or of its backup) opened, committed or not.
    std::string everythingOnDisk()
    {
        auto key = *storeFiles.files().keychain().localDataEncryptionKey();
        auto open = [&](std::string_view box) {
            try {
                return platform::AesGcm::open(key, box);
            } catch (const std::exception&) {
                return std::string();
            }
        };
        std::string plain;
        for (const auto& entry : fs::directory_iterator(dataFile("history"))) {
            auto bytes = readBytes(entry.path());
            std::string_view view(bytes);
            plain += bytes;
            if (view.starts_with(JSONFileStore::envelope)) {
                plain += open(view.substr(JSONFileStore::envelope.size()));
            }
            if (!view.starts_with(HistoryJournal::magic) || view.size() < HistoryJournal::headerSize) {
                continue;
            }
            plain += open(view.substr(HistoryJournal::magic.size(), HistoryJournal::slotSize));
            plain += open(view.substr(
                HistoryJournal::magic.size() + HistoryJournal::slotSize, HistoryJournal::slotSize));
            for (auto offset = HistoryJournal::headerSize; offset + 4 <= view.size();) {
                auto size = testing::u32At(bytes, offset);
                plain += open(view.substr(offset + 4, size));
                offset += 4 + std::size_t(size);
            }
        }
        return plain;
    }
};

TEST_F(SessionStoreJournalTest, ASaveAfterTheFirstAppendsToTheJournalAndTheNextRunReadsIt)
{
    auto store = makeStore();
    store->add(take("first take", 0));
    store->add(take("second take", 10));
    store->flushPendingSave();
    auto snapshot = readBytes(sessions());
    EXPECT_FALSE(fs::exists(journal()));

    auto third = take("third take", 20);
    store->add(third);
    store->flushPendingSave();
    store->toggleStar(third.id);
    store->flushPendingSave();
    EXPECT_EQ(readBytes(sessions()), snapshot);
    ASSERT_TRUE(fs::exists(journal()));
    EXPECT_EQ(writes("sessions.json"), 3);
    EXPECT_EQ(
        fs::status(journal()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(journal()).find("third take"), std::string::npos);

    auto expected = store->entries();
    store.reset();
    auto reloaded = nextRunEntries();
    ASSERT_EQ(reloaded.size(), 3u);
    for (std::size_t index = 0; index < reloaded.size(); ++index) {
        EXPECT_EQ(SessionRecord::of(reloaded[index]), SessionRecord::of(expected[index]));
    }
    EXPECT_TRUE(reloaded.front().starred);
}

// The first save of a run writes the snapshot whole with what the journal held, and a new journal follows.
TEST_F(SessionStoreJournalTest, TheFirstSaveOfARunFoldsTheJournalIntoTheSnapshot)
{
    auto store = makeStore();
    store->add(take("first take", 0));
    store->flushPendingSave();
    store->add(take("second take", 10));
    store->flushPendingSave();
    ASSERT_TRUE(fs::exists(journal()));
    store.reset();

    newRun();
    store = makeStore();
    store->add(take("third take", 20));
    store->flushPendingSave();
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(document(sessions()).size(), 3u);
    store->add(take("fourth take", 30));
    store->flushPendingSave();
    EXPECT_TRUE(fs::exists(journal()));
    store.reset();
    EXPECT_THAT(texts(nextRunEntries()),
        ::testing::ElementsAre("fourth take", "third take", "second take", "first take"));
}

// Deleting writes the snapshot without the deleted entries and removes the journal, so that their text is in
// no file, sealed or not; so does clearing the history.
TEST_F(SessionStoreJournalTest, DeletedTextLeavesEveryFile)
{
    auto store = makeStore();
    store->add(take("kept take", 0));
    store->flushPendingSave();
    auto secret = take("the door code is 4417", 10);
    store->add(secret);
    store->flushPendingSave();
    ASSERT_NE(everythingOnDisk().find("the door code is 4417"), std::string::npos);

    store->deleteEntry(secret.id);
    store->flushPendingSave();
    EXPECT_FALSE(fs::exists(journal()));
    auto disk = everythingOnDisk();
    EXPECT_EQ(disk.find("4417"), std::string::npos);
    EXPECT_NE(disk.find("kept take"), std::string::npos);

    store->add(take("another 4417", 20));
    store->flushPendingSave();
    store->clearAll();
    store->flushPendingSave();
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(everythingOnDisk().find("take"), std::string::npos);
    store.reset();
    EXPECT_TRUE(nextRunEntries().empty());
}

TEST_F(SessionStoreJournalTest, AJournalPastAQuarterOfTheSnapshotIsFoldedIn)
{
    auto store = makeStore();
    store->add(take("first", 0));
    store->flushPendingSave();
    const std::string long_text(8000, 'w');
    for (int index = 1; index <= 60; ++index) {
        store->add(take(long_text + std::to_string(index), index));
        store->flushPendingSave();
        ASSERT_LT(fs::exists(journal()) ? fs::file_size(journal()) : 0,
            std::max<std::uintmax_t>(fs::file_size(sessions()) / 4, 256u << 10) + 20000)
            << index;
    }
    EXPECT_GT(document(sessions()).size(), 30u);
    store.reset();
    EXPECT_EQ(nextRunEntries().size(), 61u);
}

// A snapshot that another run wrote after this store's last save is not continued: the next save writes the
// store's list whole, and a journal bound to an earlier snapshot is never applied to a later one.
TEST_F(SessionStoreJournalTest, AJournalOfAnotherSnapshotIsNeverApplied)
{
    auto store = makeStore();
    store->add(take("first take", 0));
    store->flushPendingSave();
    store->add(take("second take", 10));
    store->flushPendingSave();
    auto stale = readBytes(journal());

    std::vector<SessionRecord> other { SessionRecord::of(take("written elsewhere", 5)) };
    ASSERT_TRUE(storeFiles.files().writeAtomically(other, sessions()));
    std::filesystem::remove(journal());
    writePlain(journal(), stale);
    store.reset();
    EXPECT_THAT(texts(nextRunEntries()), ::testing::ElementsAre("written elsewhere"));
    EXPECT_TRUE(storeFiles.files().corruptSiblings(sessions()).empty());

    store = makeStore();
    store->add(take("third take", 20));
    store->flushPendingSave();
    ASSERT_TRUE(storeFiles.files().writeAtomically(other, sessions()));
    store->add(take("fourth take", 30));
    store->flushPendingSave();
    store.reset();
    EXPECT_THAT(
        texts(nextRunEntries()), ::testing::ElementsAre("fourth take", "third take", "written elsewhere"));
}

TEST_F(SessionStoreJournalTest, AHistoryWrittenBeforeTheJournalReadsAndCarriesOn)
{
    std::string key;
    for (int index = 0; index < 32; ++index) {
        key += char(0x40 + index);
    }
    storeFiles.keychain().setItem(platform::KeychainStore::dataKeyAccount, key);
    fs::create_directories(sessions().parent_path());
    fs::copy_file(
        fs::path(TESSARY_SOURCE_DIR) / "tests/fixtures/history-sessions-before-journal.json", sessions());
    newRun();
    auto store = makeStore();
    const std::vector<std::string> before { "Take number 2 from the build before the journal.",
        "Take number 1 from the build before the journal.",
        "Take number 0 from the build before the journal." };
    ASSERT_EQ(texts(store->entries()), before);
    EXPECT_TRUE(store->entries()[1].starred);
    EXPECT_EQ(store->entries()[2].raw, "um " + before[2]);

    store->add(take("first take after", 600));
    store->flushPendingSave();
    store->add(take("second take after", 660));
    store->flushPendingSave();
    EXPECT_TRUE(fs::exists(journal()));
    store.reset();
    auto reloaded = texts(nextRunEntries());
    ASSERT_EQ(reloaded.size(), 5u);
    EXPECT_EQ(reloaded[0], "second take after");
    EXPECT_EQ(reloaded[1], "first take after");
    EXPECT_EQ(std::vector(reloaded.begin() + 2, reloaded.end()), before);
}

// A journal that does not match its commit is refused whole: the snapshot alone is read, the journal is kept
// as a backup, and the next save writes the snapshot anew. What a crash in the middle of a save leaves drops
// that save's change and nothing else.
TEST_F(SessionStoreJournalTest, TamperedOrCutJournalsAreRefused)
{
    struct Row {
        const char* name;
        std::function<void(std::string& journal, const std::vector<std::size_t>& blocks)> change;
        std::vector<std::string> read;
        bool refused;
    };
    const std::vector<std::string> all { "take six", "take two", "take one", "snapshot" };
    const std::vector<std::string> allButLast { "take two", "take one", "snapshot" };
    const std::vector<std::string> snapshotOnly { "snapshot" };
    auto blockBytes
        = [](const std::string& bytes, const std::vector<std::size_t>& blocks, std::size_t index) {
              return bytes.substr(blocks[index], blocks[index + 1] - blocks[index]);
          };
    const std::vector<Row> rows {
        { "untouched", [](auto&, const auto&) {}, all, false },
        { "a byte of a block flipped", [](auto& bytes, const auto& blocks) { bytes[blocks[1] + 30] ^= 1; },
            snapshotOnly, true },
        { "a byte of a length flipped", [](auto& bytes, const auto& blocks) { bytes[blocks[1]] ^= 1; },
            snapshotOnly, true },
        { "a block before the last cut short",
            [](auto& bytes, const auto& blocks) { bytes.resize(blocks[2] - 5); }, snapshotOnly, true },
        { "two blocks cut off", [](auto& bytes, const auto& blocks) { bytes.resize(blocks[1]); },
            snapshotOnly, true },
        { "blocks swapped",
            [&](auto& bytes, const auto& blocks) {
                auto second = blockBytes(bytes, blocks, 1);
                auto third = blockBytes(bytes, blocks, 2);
                bytes.replace(blocks[1], second.size() + third.size(), third + second);
            },
            snapshotOnly, true },
        { "a block replayed in the next one's place",
            [&](auto& bytes, const auto& blocks) {
                auto first = blockBytes(bytes, blocks, 0);
                bytes.replace(blocks[1], first.size(), first);
            },
            snapshotOnly, true },
        { "both commit slots damaged",
            [](auto& bytes, const auto&) {
                bytes[HistoryJournal::magic.size() + 3] ^= 1;
                bytes[HistoryJournal::magic.size() + HistoryJournal::slotSize + 3] ^= 1;
            },
            snapshotOnly, true },
        { "the header changed", [](auto& bytes, const auto&) { bytes[0] = 'X'; }, snapshotOnly, true },
        { "cut inside the header", [](auto& bytes, const auto&) { bytes.resize(20); }, snapshotOnly, true },
        // What a crash in the last save leaves: its commit without its block whole, or its block without its
        // commit. The change before it stands.
        { "bytes past the commit", [](auto& bytes, const auto&) { bytes += std::string(300, '\x7f'); }, all,
            false },
        { "the last block cut short", [](auto& bytes, const auto& blocks) { bytes.resize(blocks[3] - 5); },
            allButLast, false },
        { "the last block damaged", [](auto& bytes, const auto& blocks) { bytes[blocks[2] + 30] ^= 1; },
            allButLast, false },
        // The third block was committed to the slot of odd sequences.
        { "the newest commit slot torn",
            [](auto& bytes, const auto&) {
                bytes[HistoryJournal::magic.size() + HistoryJournal::slotSize + 9] ^= 1;
            },
            allButLast, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dataFile("history"));
        newRun();
        auto store = makeStore();
        store->add(take("snapshot", 0));
        store->flushPendingSave();
        // Blocks of one size: each adds one take of the same length.
        for (const auto& [text, second] :
            { std::pair { "take one", 10 }, { "take two", 20 }, { "take six", 30 } }) {
            store->add(take(text, second));
            store->flushPendingSave();
        }
        store.reset();
        auto bytes = readBytes(journal());
        auto blockSize = (bytes.size() - HistoryJournal::headerSize) / 3;
        std::vector<std::size_t> blocks;
        for (std::size_t index = 0; index <= 3; ++index) {
            blocks.push_back(HistoryJournal::headerSize + index * blockSize);
        }
        for (std::size_t index = 0; index < 3; ++index) {
            ASSERT_EQ(testing::u32At(bytes, blocks[index]) + 4, blockSize);
        }
        row.change(bytes, blocks);
        fs::remove(journal());
        writePlain(journal(), bytes);

        newRun();
        store = makeStore();
        EXPECT_EQ(texts(store->entries()), row.read);
        auto backups = storeFiles.files().corruptSiblings(sessions());
        EXPECT_EQ(backups.size(), row.refused ? 1u : 0u);
        if (row.refused) {
            EXPECT_EQ(readBytes(backups.at(0)), bytes);
            EXPECT_EQ(
                logs->count("wordmere sessions.json: journal refused, the snapshot alone is read: "), 1u);
        }
        store->add(take("after", 40));
        store->flushPendingSave();
        store.reset();
        auto expected = row.read;
        expected.insert(expected.begin(), "after");
        EXPECT_EQ(texts(nextRunEntries()), expected);
        logs->clear();
    }
}

TEST_F(SessionStoreJournalTest, EraseRemovesTheJournalAndItsBackups)
{
    auto store = makeStore();
    store->add(take("one", 0));
    store->flushPendingSave();
    store->add(take("two", 10));
    store->flushPendingSave();
    writePlain(dataFile("history/sessions.json.corrupt-journal-2026-03-05T14-07-09.250Z"), "TSJRNL1\n");
    ASSERT_TRUE(fs::exists(journal()));

    EXPECT_TRUE(store->eraseEverything());
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(storeFiles.files().corruptSiblings(sessions()).empty());
    store.reset();
    EXPECT_TRUE(nextRunEntries().empty());
}

} // namespace
} // namespace tessary
