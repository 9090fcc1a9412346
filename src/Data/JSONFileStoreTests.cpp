#include "Data/JSONFileStore.h"
#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Keychain/FakeKeychain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <linux/capability.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;

// Takes the overriding of file modes away from this thread while it lives, so that root, too, is stopped by
// a mode-000 file; the permitted set keeps the capabilities, so they come back at the end.
class FileModeOverrideDropped {
public:
    FileModeOverrideDropped()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct dropped[2] = { saved_[0], saved_[1] };
        dropped[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~FileModeOverrideDropped()
    {
        if (dropped_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    FileModeOverrideDropped(const FileModeOverrideDropped&) = delete;
    FileModeOverrideDropped& operator=(const FileModeOverrideDropped&) = delete;

    // Whether mode bits now bind this thread: never root, or root without the override.
    bool modesBind() const { return ::geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_ { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2] {};
    bool dropped_ = false;
};
using platform::FakeKeychain;
using platform::KeychainStatus;
using platform::KeychainStore;
using Case = JSONFileStoreError::Case;

struct Note {
    std::string text;
    std::chrono::system_clock::time_point date;
    bool operator==(const Note&) const = default;
};

void to_json(nlohmann::json& json, const Note& note)
{
    json = { { "text", note.text }, { "date", note.date } };
}

void from_json(const nlohmann::json& json, Note& note)
{
    json.at("text").get_to(note.text);
    json.at("date").get_to(note.date);
}

using Notes = std::vector<Note>;

std::chrono::system_clock::time_point when(int seconds)
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(1772719629 + seconds));
}

const Notes history { { "first dictation", when(0) }, { "second dictation", when(60) } };

std::string readBytes(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void writeBytes(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// A keychain and a keychain store as one run of the application sees them.
struct Keyring {
    FakeKeychain keychain;
    MemorySettingsStore defaults;
    KeychainStore keys { keychain, defaults };
};

class JSONFileStoreTest : public ::testing::Test {
protected:
    static fs::path makeTemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tessary-json-store.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        return pattern;
    }

    void TearDown() override { fs::remove_all(root); }

    // A store of a new run over the same keychain: nothing cached.
    std::unique_ptr<JSONFileStore> freshStore(KeychainStore& keys)
    {
        return std::make_unique<JSONFileStore>(keys, std::vector<fs::path> { dataFolder, resumeFolder });
    }

    std::string dataKey() { return *keyring.keychain.item(KeychainStore::dataKeyAccount); }

    std::string openWithKey(const std::string& sealed)
    {
        auto key = platform::SymmetricKey::fromBytes(dataKey());
        return platform::AesGcm::open(*key, std::string_view(sealed).substr(JSONFileStore::envelope.size()));
    }

    std::vector<std::string> backupNames(const fs::path& file)
    {
        std::vector<std::string> names;
        for (const auto& backup : store->corruptSiblings(file)) {
            names.push_back(backup.filename().string());
        }
        return names;
    }

    fs::path root = makeTemporaryFolder();
    fs::path dataFolder = root / "data" / "wordmere";
    fs::path resumeFolder = root / "data" / "Tessary" / "LLMResumeData";
    fs::path sessions = dataFolder / "history" / "sessions.json";
    Keyring keyring;
    std::unique_ptr<JSONFileStore> store = freshStore(keyring.keys);
    ScopedLogCapture logs;
};

TEST_F(JSONFileStoreTest, ProtectedFileIsSealedAndReadsBackInANewRun)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));

    auto bytes = readBytes(sessions);
    ASSERT_TRUE(bytes.starts_with("TSENC1"));
    EXPECT_EQ(nlohmann::json::parse(openWithKey(bytes)), nlohmann::json(history));
    EXPECT_EQ(bytes.find("first dictation"), std::string::npos);
    EXPECT_EQ(store->load<Notes>(sessions), history);

    KeychainStore nextRunKeys(keyring.keychain, keyring.defaults);
    EXPECT_EQ(freshStore(nextRunKeys)->load<Notes>(sessions), history);
    EXPECT_TRUE(logs->messages().empty());
}

TEST_F(JSONFileStoreTest, EachWriteUsesAFreshNonce)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto first = readBytes(sessions);
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto second = readBytes(sessions);
    EXPECT_NE(first.substr(6, platform::AesGcm::nonceSize), second.substr(6, platform::AesGcm::nonceSize));
}

TEST_F(JSONFileStoreTest, DocumentIsPrettyPrintedWithSortedKeysAndWholeSecondDates)
{
    auto outside = root / "plain" / "notes.json";
    Notes withFraction { { "take", when(0) + std::chrono::milliseconds(640) } };
    ASSERT_TRUE(store->writeAtomically(withFraction, outside));

    EXPECT_EQ(readBytes(outside),
        "[\n  {\n    \"date\": \"2026-03-05T14:07:09Z\",\n    \"text\": \"take\"\n  }\n]");
    EXPECT_EQ(store->load<Notes>(outside), (Notes { { "take", when(0) } }));
}

TEST_F(JSONFileStoreTest, ProtectedFolders)
{
    struct Case {
        fs::path path;
        bool isProtected;
    };
    const Case cases[] = {
        { dataFolder / "vocabulary.json", true },
        { dataFolder / "history" / ".." / "transcripts.json", true },
        { dataFolder / "notifications" / "feed.json", true },
        { resumeFolder / "download.json", true },
        { root / "data" / "wordmere", false },
        { root / "data" / "wordmere-old" / "vocabulary.json", false },
        { root / "data" / "Tessary" / "other.json", false },
        { dataFolder / ".." / "vocabulary.json", false },
        { root / "elsewhere.json", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->protects(c.path), c.isProtected) << c.path;
    }
}

TEST_F(JSONFileStoreTest, PlainFileOfAnEarlierVersionIsSealedAtItsFirstLoad)
{
    writeBytes(sessions, nlohmann::json(history).dump());

    EXPECT_EQ(store->load<Notes>(sessions), history);

    EXPECT_TRUE(readBytes(sessions).starts_with("TSENC1"));
    EXPECT_EQ(store->load<Notes>(sessions), history);
    EXPECT_TRUE(store->corruptSiblings(sessions).empty());
}

TEST_F(JSONFileStoreTest, FilesOutsideTheProtectedFoldersStayPlain)
{
    auto outside = root / "exports" / "sessions.json";
    writeBytes(outside, nlohmann::json(history).dump());
    EXPECT_EQ(store->load<Notes>(outside), history);
    EXPECT_FALSE(readBytes(outside).starts_with("TSENC1"));

    ASSERT_TRUE(store->writeAtomically(history, outside));
    EXPECT_EQ(nlohmann::json::parse(readBytes(outside)), nlohmann::json(history));
}

TEST_F(JSONFileStoreTest, SealedFileOutsideTheProtectedFoldersIsNotOpened)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto outside = root / "copy" / "sessions.json";
    writeBytes(outside, readBytes(sessions));

    EXPECT_EQ(store->load<Notes>(outside), std::nullopt);
    EXPECT_EQ(store->corruptSiblings(outside).size(), 1u);
    EXPECT_TRUE(store->writeAtomically(history, outside));
    EXPECT_EQ(nlohmann::json::parse(readBytes(outside)), nlohmann::json(history));
}

TEST_F(JSONFileStoreTest, MissingAndEmptyFilesLoadAsNoneWithoutBackupOrLog)
{
    EXPECT_EQ(store->load<Notes>(sessions), std::nullopt);
    writeBytes(sessions, "");
    EXPECT_EQ(store->load<Notes>(sessions), std::nullopt);
    EXPECT_TRUE(store->corruptSiblings(sessions).empty());
    EXPECT_TRUE(logs->messages().empty());

    writeBytes(sessions, "[]");
    EXPECT_EQ(store->load<Notes>(sessions), Notes {});
}

TEST_F(JSONFileStoreTest, FileSealedUnderAnotherKeyIsBackedUpAndNeverWrittenOver)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto sealed = readBytes(sessions);

    Keyring otherKeyring;
    auto otherStore = freshStore(otherKeyring.keys);
    EXPECT_EQ(otherStore->load<Notes>(sessions), std::nullopt);
    EXPECT_EQ(
        logs->count("wordmere JSONFileStore: failed to load sessions.json: the sealed file does not open"),
        1u);
    auto backups = otherStore->corruptSiblings(sessions);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readBytes(backups.front()), sealed);

    auto refused = otherStore->writeAtomically(Notes { { "new", when(5) } }, sessions);
    ASSERT_FALSE(refused) << "the first write is refused, which tells the user";
    EXPECT_EQ(refused.error->kind(), Case::cannotOpen);
    EXPECT_EQ(readBytes(sessions), sealed);
    EXPECT_EQ(logs->count("wordmere JSONFileStore: failed to write sessions.json"), 1u);

    // The keyring answered with a key of its own: the file is moved aside and saving works again.
    ASSERT_TRUE(otherStore->writeAtomically(Notes { { "new", when(5) } }, sessions));
    EXPECT_EQ(otherStore->load<Notes>(sessions), (Notes { { "new", when(5) } }));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(sessions.parent_path())) {
        if (entry.path().filename().string().starts_with("sessions.json.unopenable-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside.front()), sealed) << "the old file is kept, never deleted";
    EXPECT_EQ(logs->count("wordmere JSONFileStore: moved unopenable sessions.json aside as "), 1u);
}

TEST_F(JSONFileStoreTest, ALockedKeyringNeverMovesAFileAside)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto sealed = readBytes(sessions);
    Keyring locked;
    locked.keychain.setItem(KeychainStore::dataKeyAccount, dataKey());
    locked.keychain.setOutage(KeychainStatus::locked);
    auto lockedStore = freshStore(locked.keys);
    EXPECT_EQ(lockedStore->load<Notes>(sessions), std::nullopt);
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto result = lockedStore->writeAtomically(Notes { { "new", when(5) } }, sessions);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error->isKeyFailure());
    }
    EXPECT_EQ(readBytes(sessions), sealed);
    EXPECT_EQ(std::distance(fs::directory_iterator(sessions.parent_path()), {}), 2)
        << "the file and its backup";
}

// Files that exist but cannot be read (or must not be read) are never replaced while they have no backup.
TEST_F(JSONFileStoreTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const FileModeOverrideDropped modeOverride;
    ASSERT_TRUE(modeOverride.modesBind()) << "root could not give up the override of file modes";
    auto vocabulary = dataFolder / "vocabulary.json";
    ASSERT_TRUE(store->writeAtomically(history, vocabulary));
    auto before = readBytes(vocabulary);
    fs::permissions(vocabulary, fs::perms::none);
    // The next run's store: the file is not one it wrote itself.
    auto launched = freshStore(keyring.keys);
    EXPECT_EQ(launched->load<Notes>(vocabulary), std::nullopt);
    auto result = launched->writeAtomically(Notes { { "one row", when(1) } }, vocabulary);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->kind(), Case::unreadable);
    EXPECT_EQ(result.error->message(), "Couldn't save — a saved file can't be read");
    fs::permissions(vocabulary, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(vocabulary), before);
    EXPECT_EQ(launched->load<Notes>(vocabulary), history);
}

TEST_F(JSONFileStoreTest, AFifoOrALinkIsAnErrorNotAHangAndIsKept)
{
    fs::create_directories(dataFolder);
    auto fifo = dataFolder / "vocabulary.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(store->load<Notes>(fifo), std::nullopt);
    EXPECT_EQ(
        logs->count(
            "wordmere JSONFileStore: failed to load vocabulary.json: the store file is not a regular file"),
        1u);
    EXPECT_FALSE(store->writeAtomically(history, fifo));
    EXPECT_FALSE(store->fileHasEntries(fifo));
    EXPECT_TRUE(fs::is_fifo(fifo));

    auto elsewhere = root / "elsewhere.json";
    writeBytes(elsewhere, "[]");
    fs::create_directories(sessions.parent_path());
    fs::create_symlink(elsewhere, sessions);
    EXPECT_EQ(store->load<Notes>(sessions), std::nullopt) << "a link is not followed";
    EXPECT_FALSE(store->writeAtomically(history, sessions));
    EXPECT_EQ(readBytes(elsewhere), "[]");
}

TEST_F(JSONFileStoreTest, AFileAboveTheSizeLimitIsRefusedWithAClearErrorAndBackedUp)
{
    auto plain = root / "plain" / "big.json";
    writeBytes(plain, "[" + std::string(JSONFileStore::maximumFileBytes, ' ') + "]");
    EXPECT_EQ(store->load<Notes>(plain), std::nullopt);
    EXPECT_EQ(
        logs->count("wordmere JSONFileStore: failed to load big.json: the store file is larger than 64 MiB"),
        1u);
    auto backups = store->corruptSiblings(plain);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(fs::status(backups.front()).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(store->writeAtomically(history, plain)) << "the backup holds the old content";
}

// The parser's message would quote the partial token: here a vocabulary row.
TEST_F(JSONFileStoreTest, AParseErrorIsLoggedWithoutTheFilesText)
{
    auto vocabulary = root / "plain" / "vocabulary.json";
    writeBytes(vocabulary,
        R"([{"text": "Zanzibar Quartermaine", "date": "2026-01-01T00:00:00Z"}, {"text": "Ophelia Brandtwood)");
    EXPECT_EQ(store->load<Notes>(vocabulary), std::nullopt);
    EXPECT_EQ(
        logs->count("wordmere JSONFileStore: failed to load vocabulary.json: JSON parse error 101 at byte "),
        1u);
    EXPECT_FALSE(store->fileHasEntries(vocabulary));
    for (const auto& message : logs->messages()) {
        EXPECT_EQ(message.find("Ophelia"), std::string::npos) << message;
        EXPECT_EQ(message.find("Zanzibar"), std::string::npos) << message;
    }
}

TEST_F(JSONFileStoreTest, AFlippedByteAnywhereFailsAuthenticationAndIsBackedUp)
{
    const Notes note { { "x", when(0) } };
    ASSERT_TRUE(store->writeAtomically(note, dataFolder / "probe.json"));
    auto sealed = readBytes(dataFolder / "probe.json");
    for (std::size_t position = JSONFileStore::envelope.size(); position < sealed.size(); ++position) {
        auto file = dataFolder / ("flipped-" + std::to_string(position) + ".json");
        auto damaged = sealed;
        damaged[position] = char(damaged[position] ^ 0x40);
        writeBytes(file, damaged);

        EXPECT_EQ(store->load<Notes>(file), std::nullopt) << "byte " << position;
        EXPECT_EQ(store->corruptSiblings(file).size(), 1u) << "byte " << position;
        EXPECT_EQ(readBytes(file), damaged);
    }
    EXPECT_EQ(logs->count("failed authentication"), sealed.size() - JSONFileStore::envelope.size());
}

TEST_F(JSONFileStoreTest, SealedFileTooShortForABoxFailsOnce)
{
    writeBytes(sessions, "TSENC1" + std::string(27, 'x'));
    EXPECT_EQ(store->load<Notes>(sessions), std::nullopt);
    EXPECT_EQ(logs->count("wordmere JSONFileStore: failed to load sessions.json"), 1u);
    EXPECT_EQ(store->corruptSiblings(sessions).size(), 1u);
}

TEST_F(JSONFileStoreTest, OneBackupPerDamagedVersionNamedAfterItsModificationTime)
{
    writeBytes(sessions, "[{\"text\": ");
    auto modified = std::chrono::file_clock::from_sys(when(0) + std::chrono::milliseconds(250));
    fs::last_write_time(sessions, modified);

    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(store->load<Notes>(sessions), std::nullopt);
    }
    EXPECT_EQ(
        backupNames(sessions), std::vector<std::string> { "sessions.json.corrupt-2026-03-05T14-07-09.250Z" });
    EXPECT_TRUE(fs::exists(sessions));

    fs::last_write_time(sessions, modified + std::chrono::seconds(90));
    EXPECT_EQ(store->load<Notes>(sessions), std::nullopt);
    EXPECT_EQ(backupNames(sessions),
        (std::vector<std::string> { "sessions.json.corrupt-2026-03-05T14-07-09.250Z",
            "sessions.json.corrupt-2026-03-05T14-08-39.250Z" }));
}

TEST_F(JSONFileStoreTest, DocumentThatDoesNotDecodeIsBackedUpAndWrittenOver)
{
    struct Case {
        const char* name;
        std::string json;
    };
    const Case cases[] = {
        { "not JSON", "[{\"text\": \"a\", " },
        { "missing key", "[{\"text\": \"a\"}]" },
        { "wrong type", "[{\"text\": 5, \"date\": \"2026-03-05T14:07:09Z\"}]" },
        { "date with a fraction", "[{\"text\": \"a\", \"date\": \"2026-03-05T14:07:09.250Z\"}]" },
        { "trailing text", "[] []" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = dataFolder / (std::string(c.name) + ".json");
        writeBytes(file, c.json);
        EXPECT_EQ(store->load<Notes>(file), std::nullopt);
        EXPECT_EQ(store->corruptSiblings(file).size(), 1u);
        EXPECT_TRUE(store->writeAtomically(history, file));
        EXPECT_EQ(store->load<Notes>(file), history);
    }
}

TEST_F(JSONFileStoreTest, PlainBackupsAreSealedAtTheNextLoad)
{
    auto backup = dataFolder / "history" / "sessions.json.corrupt-2026-03-05T14-07-09.250Z";
    writeBytes(backup, "[{\"broken\": ");
    ASSERT_TRUE(store->writeAtomically(history, sessions));

    EXPECT_EQ(store->load<Notes>(sessions), history);

    auto sealed = readBytes(backup);
    ASSERT_TRUE(sealed.starts_with("TSENC1"));
    EXPECT_EQ(openWithKey(sealed), "[{\"broken\": ");
}

TEST_F(JSONFileStoreTest, WriteCreatesMissingFolders)
{
    auto deep = dataFolder / "a" / "b" / "c" / "notes.json";
    ASSERT_TRUE(store->writeAtomically(history, deep));
    EXPECT_EQ(store->load<Notes>(deep), history);
}

TEST_F(JSONFileStoreTest, WriteInterruptedBeforeTheRenameLeavesTheOldFile)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto before = readBytes(sessions);
    store->setBeforeRenameHook([](const fs::path&) { throw std::runtime_error("power lost"); });

    auto result = store->writeAtomically(Notes { { "replacement", when(1) } }, sessions);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->kind(), Case::fileSystem);
    EXPECT_EQ(result.error->message(), "Couldn't save — check disk space");
    EXPECT_EQ(readBytes(sessions), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(sessions.parent_path()), fs::directory_iterator()), 1);
    store->setBeforeRenameHook({});
    EXPECT_EQ(store->load<Notes>(sessions), history);
}

TEST_F(JSONFileStoreTest, WriteThatCannotReachTheDiskFails)
{
    writeBytes(dataFolder / "blocked", "a file where a folder should be");
    auto result = store->writeAtomically(history, dataFolder / "blocked" / "notes.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->kind(), Case::fileSystem);
}

TEST_F(JSONFileStoreTest, FileHasEntries)
{
    ASSERT_TRUE(store->writeAtomically(history, dataFolder / "sealed.json"));
    ASSERT_TRUE(store->writeAtomically(Notes {}, dataFolder / "sealed-empty.json"));
    writeBytes(dataFolder / "unopenable.json", "TSENC1" + std::string(40, 'x'));
    struct Case {
        const char* file;
        std::optional<std::string> contents;
        bool hasEntries;
    };
    const Case cases[] = {
        { "sealed.json", std::nullopt, true },
        { "sealed-empty.json", std::nullopt, false },
        { "unopenable.json", std::nullopt, false },
        { "missing.json", std::nullopt, false },
        { "empty-file.json", "", false },
        { "empty-array.json", "[]", false },
        { "object.json", "{}", false },
        { "scalar.json", "3", false },
        { "one.json", "[{}]", true },
        { "broken.json", "[1,", false },
    };
    for (const auto& c : cases) {
        if (c.contents) {
            writeBytes(dataFolder / c.file, *c.contents);
        }
        EXPECT_EQ(store->fileHasEntries(dataFolder / c.file), c.hasEntries) << c.file;
    }
}

TEST_F(JSONFileStoreTest, CorruptSiblingsAreTheBackupsOfThatFileOnly)
{
    auto folder = sessions.parent_path();
    for (const char* name :
        { "sessions.json.corrupt-2026-03-05T14-08-00.000Z", "sessions.json.corrupt-2026-03-05T14-07-00.000Z",
            "sessions.json2.corrupt-2026-03-05T14-07-00.000Z",
            "keystrokes.json.corrupt-2026-03-05T14-07-00.000Z", "sessions.json" }) {
        writeBytes(folder / name, "x");
    }
    EXPECT_EQ(backupNames(sessions),
        (std::vector<std::string> { "sessions.json.corrupt-2026-03-05T14-07-00.000Z",
            "sessions.json.corrupt-2026-03-05T14-08-00.000Z" }));

    EXPECT_TRUE(store->removeCorruptSiblings(sessions));
    EXPECT_TRUE(store->corruptSiblings(sessions).empty());
    EXPECT_TRUE(fs::exists(folder / "sessions.json"));
    EXPECT_TRUE(fs::exists(folder / "sessions.json2.corrupt-2026-03-05T14-07-00.000Z"));
    EXPECT_TRUE(store->removeCorruptSiblings(sessions));
    EXPECT_TRUE(store->corruptSiblings(root / "no-such-folder" / "x.json").empty());
}

TEST_F(JSONFileStoreTest, BackupThatCannotBeRemovedIsReported)
{
    auto stuck = sessions.parent_path() / "sessions.json.corrupt-2026-03-05T14-07-00.000Z";
    writeBytes(stuck / "inside", "a folder that is not empty");
    EXPECT_FALSE(store->removeCorruptSiblings(sessions));
    EXPECT_EQ(logs->count("wordmere JSONFileStore: failed to remove backup sessions.json.corrupt-"), 1u);
}

// The key is missing at load: the sealed history must survive every save attempted before it was read.
TEST_F(JSONFileStoreTest, HistoryUnreadableForWantOfTheKeyIsNeverReplaced)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    auto sealed = readBytes(sessions);

    Keyring nextRun;
    nextRun.keychain.setItem(KeychainStore::dataKeyAccount, dataKey());
    nextRun.keychain.setOutage(KeychainStatus::locked);
    auto launched = freshStore(nextRun.keys);

    EXPECT_EQ(launched->load<Notes>(sessions), std::nullopt);
    EXPECT_TRUE(launched->isAwaitingKey(sessions));
    Notes dictatedMeanwhile { { "dictated while locked", when(120) } };
    for (const auto& attempt : { Notes {}, dictatedMeanwhile }) {
        auto result = launched->writeAtomically(attempt, sessions);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error->kind(), Case::awaitingKey);
        EXPECT_EQ(readBytes(sessions), sealed);
    }

    nextRun.keychain.setOutage(std::nullopt);
    auto afterUnlock = launched->writeAtomically(dictatedMeanwhile, sessions);
    ASSERT_FALSE(afterUnlock);
    EXPECT_EQ(afterUnlock.error->kind(), Case::awaitingKey);
    EXPECT_EQ(readBytes(sessions), sealed);

    auto reloaded = launched->load<Notes>(sessions);
    ASSERT_EQ(reloaded, history);
    EXPECT_FALSE(launched->isAwaitingKey(sessions));
    auto merged = *reloaded;
    merged.insert(merged.end(), dictatedMeanwhile.begin(), dictatedMeanwhile.end());
    ASSERT_TRUE(launched->writeAtomically(merged, sessions));
    EXPECT_EQ(freshStore(keyring.keys)->load<Notes>(sessions), merged);
}

TEST_F(JSONFileStoreTest, FileKeptForTheKeyMayBeWrittenOnceItsOwnerDeletedIt)
{
    ASSERT_TRUE(store->writeAtomically(history, sessions));
    Keyring locked;
    locked.keychain.setOutage(KeychainStatus::unavailable);
    auto launched = freshStore(locked.keys);
    ASSERT_EQ(launched->load<Notes>(sessions), std::nullopt);
    ASSERT_TRUE(launched->isAwaitingKey(sessions));

    fs::remove(sessions);
    locked.keychain.setOutage(std::nullopt);
    EXPECT_TRUE(launched->writeAtomically(Notes {}, sessions));
    EXPECT_FALSE(launched->isAwaitingKey(sessions));
}

TEST_F(JSONFileStoreTest, WithoutAKeyNothingIsWrittenInTheClear)
{
    keyring.keychain.setOutage(KeychainStatus::unavailable);
    auto plain = nlohmann::json(history).dump();
    writeBytes(sessions, plain);

    EXPECT_EQ(store->load<Notes>(sessions), history);
    EXPECT_EQ(readBytes(sessions), plain);

    auto overPlain = store->writeAtomically(Notes {}, sessions);
    ASSERT_FALSE(overPlain);
    EXPECT_EQ(overPlain.error->kind(), Case::keyUnavailable);
    EXPECT_EQ(readBytes(sessions), plain);

    auto newFile = store->writeAtomically(history, dataFolder / "vocabulary.json");
    ASSERT_FALSE(newFile);
    EXPECT_EQ(newFile.error->kind(), Case::keyUnavailable);
    EXPECT_FALSE(fs::exists(dataFolder / "vocabulary.json"));
}

TEST(JSONFileStoreError, KeyFailuresNameTheKeyring)
{
    struct Row {
        Case kind;
        bool isKeyFailure;
        const char* message;
    };
    const Row rows[] = {
        { Case::keyUnavailable, true, "Couldn't save — the keyring is locked or unavailable" },
        { Case::awaitingKey, true, "Couldn't save — the keyring is locked or unavailable" },
        { Case::cannotOpen, true, "Couldn't save — a saved file can't be opened with the keyring's key" },
        { Case::sealingFailed, false, "Couldn't save — check disk space" },
        { Case::encodingFailed, false, "Couldn't save — check disk space" },
        { Case::fileSystem, false, "Couldn't save — check disk space" },
    };
    for (const auto& row : rows) {
        JSONFileStoreError error(row.kind, "description");
        EXPECT_EQ(error.isKeyFailure(), row.isKeyFailure) << row.message;
        EXPECT_EQ(error.message(), row.message);
    }
}

TEST_F(JSONFileStoreTest, ValueThatDoesNotEncodeFails)
{
    auto result = store->writeAtomically(Notes { { "\xff\xfe", when(0) } }, sessions);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->kind(), Case::encodingFailed);
    EXPECT_FALSE(fs::exists(sessions));
}

} // namespace
} // namespace tessary
