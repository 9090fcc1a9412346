#include "Platform/Autostart/AutostartError.h"
#include "Platform/Autostart/XdgAutostart.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::LoginItemState;

void writeFile(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string readFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

// Every entry under the folders, links not followed: a folder, a link and its target, a file and its bytes.
std::map<std::string, std::string> treeOf(const fs::path& root, const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> tree;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator entry(root / folder, error), end; !error && entry != end;
             entry.increment(error)) {
            auto name = fs::relative(entry->path(), root).string();
            if (entry->is_symlink()) {
                tree[name] = "link " + fs::read_symlink(entry->path()).string();
            } else if (entry->is_directory()) {
                tree[name] = "folder";
            } else {
                tree[name] = "file " + readFile(entry->path());
            }
        }
    }
    return tree;
}

// The user's autostart entry, which a test can leave registered or make the unregistering wait or fail.
class TestAutostart final : public platform::Autostart {
public:
    LoginItemState status() override { return stuck ? LoginItemState::enabled : entry.status(); }
    void registerApplication() override { entry.registerApplication(); }
    void unregisterApplication() override
    {
        {
            std::unique_lock lock(mutex_);
            entered_ = true;
            entering_.notify_all();
            released_.wait(lock, [this] { return !waits_; });
        }
        if (failure) {
            throw platform::AutostartError(*failure);
        }
        if (!stuck) {
            entry.unregisterApplication();
        }
    }

    // The next unregistering waits on the login-item worker until release().
    void holdUnregistering()
    {
        std::lock_guard lock(mutex_);
        waits_ = true;
    }
    bool hasEntered()
    {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        waits_ = false;
        released_.notify_all();
    }

    platform::XdgAutostart entry = platform::XdgAutostart::standard();
    std::atomic<bool> stuck = false;
    std::optional<std::string> failure;

private:
    std::mutex mutex_;
    std::condition_variable entering_;
    std::condition_variable released_;
    bool entered_ = false;
    bool waits_ = false;
};

// Fails the removal of chosen paths as an undeletable entry would.
class ScriptedRemover final : public LocalFileRemover {
public:
    bool remove(const fs::path& path) override
    {
        removed.push_back(path);
        return refused.contains(path) ? false : LocalFileRemover::remove(path);
    }

    std::set<fs::path> refused;
    std::vector<fs::path> removed;
};

// Points HOME and TMPDIR into the folder for one test and restores them afterwards.
class PinnedHomeAndTemporary {
public:
    explicit PinnedHomeAndTemporary(const fs::path& root)
        : home_(saved("HOME"))
        , temporary_(saved("TMPDIR"))
    {
        fs::create_directories(root / "home");
        fs::create_directories(root / "tmp");
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    }
    ~PinnedHomeAndTemporary()
    {
        restore("HOME", home_);
        restore("TMPDIR", temporary_);
    }

private:
    static std::optional<std::string> saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> home_;
    std::optional<std::string> temporary_;
};

class ProfileResetTest : public ::testing::Test {
protected:
    ProfileResetTest()
    {
        world.recordings.followWriteHold(hold());
        auto base = world.environment();
        ServicesEnvironment environment { base.state, base.clock, base.build, base.speechModelStatus,
            base.llmDownloads, base.permissions, base.vocabulary, base.recordings, base.onboarding,
            base.targets, loginItems };
        environment.makeRecorder = base.makeRecorder;
        environment.makeTranscriber = base.makeTranscriber;
        environment.makeDownloadManager = base.makeDownloadManager;
        environment.makeHotkeys = base.makeHotkeys;
        environment.polishEngine = base.polishEngine;
        environment.makeDictation = base.makeDictation;
        environment.reset.settlePaste = [this] { ++pastesSettled; };
        environment.reset.requestQuit = [this] { ++quits; };
        environment.reset.dataFolder = world.storeFiles.dataFolder();
        environment.reset.remover = remover;
        environment.reset.spawnRelaunch = [this](const std::vector<std::string>& arguments) {
            spawned.push_back(arguments);
            return spawnStarts;
        };
        world.graph = std::make_unique<SystemServices>(environment);
        actions = LiveEngineActions::make(*world.state, *world.graph);
    }

    WriteHold& hold() { return world.storeFiles.files().writeHold(); }
    const fs::path& root() const { return world.home.path(); }
    fs::path data() const { return root() / "data"; }
    fs::path config() const { return root() / "config"; }

    // The application's own folders and files, as a run leaves them.
    void createOurFiles()
    {
        writeFile(data() / "wordmere" / "history" / "sessions.json", "[]");
        writeFile(data() / "wordmere" / "models" / "llm" / "manifest.json", "{}");
        writeFile(data() / "Tessary" / "Segments" / "qwen4b-7" / "part-0", "bytes");
        writeFile(root() / "cache" / "tessary" / "thumbnails", "cached");
        writeFile(config() / "tessary" / "defaults.ini", "[General]\n");
        writeFile(root() / "tmp" / "wm-segmented-q.tar.gz", "joined");
        autostart->registerApplication();
    }

    void resetAndWait()
    {
        actions.resetLocalProfile();
        testing::pumpUntil([this] { return world.state->toast().has_value() || quits > 0; });
        testing::drainMainLoop();
    }

    // Adds a vocabulary word, lets its save fall due and flushes it as the quit path does.
    void editAndFlush(const std::string& word)
    {
        auto rows = world.vocabulary.rows();
        VocabRow row;
        row.word = word;
        rows.push_back(row);
        world.vocabulary.setRows(std::move(rows));
        world.state->setSoundsEnabled(!world.state->soundsEnabled());
        world.clock.advance(1s);
        testing::drainMainLoop();
        world.vocabulary.flushPendingSave();
        world.stores.pendingWrites->waitUntilNone();
    }

    fs::path vocabularyFile() const { return world.storeFiles.dataFolder() / "vocabulary.json"; }
    std::optional<std::string> dataKey()
    {
        return world.storeFiles.keychain().item(platform::KeychainStore::dataKeyAccount);
    }

    testing::ServicesTestWorld world;
    PinnedHomeAndTemporary pinned { world.home.path() };
    std::shared_ptr<TestAutostart> autostart = std::make_shared<TestAutostart>();
    LoginItemManager loginItems { autostart };
    std::shared_ptr<ScriptedRemover> remover = std::make_shared<ScriptedRemover>();
    bool spawnStarts = true;
    std::vector<std::vector<std::string>> spawned;
    int quits = 0;
    int pastesSettled = 0;
    EngineActions actions;
};

TEST_F(ProfileResetTest, LeavesOnlyTheDecoysByteForByteAndRelaunchesWithTheExactArguments)
{
    writeFile(data() / "tessary" / "notes.txt", "lower-case folder of another program");
    writeFile(data() / "wordmere-old" / "sessions.json", "[1]");
    writeFile(config() / "tessary2" / "defaults.ini", "[Other]\n");
    writeFile(config() / "autostart" / "other.desktop", "[Desktop Entry]\nExec=other\n");
    writeFile(root() / "tmp" / "wm-segmented-a.tar.gz.part", "partial");
    writeFile(root() / "tmp" / "xwm-segmented-b.tar.gz", "other");
    writeFile(root() / "home" / ".profile", "# mine");
    writeFile(root() / "outside" / "keep.txt", "linked from our data folder");
    const std::vector<std::string> watched { "data", "config", "cache", "tmp", "home", "outside" };
    auto decoys = treeOf(root(), watched);
    createOurFiles();
    fs::create_symlink(root() / "outside" / "keep.txt", data() / "wordmere" / "keep-link");
    fs::create_directory_symlink(root() / "outside", data() / "wordmere" / "outside-link");
    world.settings.setValue("wm.soundsEnabled", false);
    world.storeFiles.keychain().setItem(platform::KeychainStore::dataKeyAccount, std::string(32, 'k'));
    world.storeFiles.keychain().setItem(platform::KeychainStore::deviceIDAccount, "device");

    resetAndWait();

    EXPECT_EQ(treeOf(root(), watched), decoys);
    EXPECT_FALSE(world.state->toast());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pastesSettled, 1);
    EXPECT_TRUE(world.settings.keys().empty());
    EXPECT_FALSE(dataKey());
    EXPECT_FALSE(world.storeFiles.keychain().item(platform::KeychainStore::deviceIDAccount));
    std::vector<std::string> expected { "/bin/sh", "-c",
        "sleep 1; while kill -0 \"$2\" 2>/dev/null; do sleep 0.1; done; exec \"$1\"", "tessary-reset",
        fs::read_symlink("/proc/self/exe").string(), std::to_string(::getpid()) };
    EXPECT_THAT(spawned, ::testing::ElementsAre(expected));
    EXPECT_TRUE(hold().isHeld());
}

TEST_F(ProfileResetTest, ADataFolderThatIsALinkGoesWithoutItsTarget)
{
    writeFile(root() / "elsewhere" / "realdata" / "sessions.json", "[2]");
    fs::create_directories(data());
    fs::create_directory_symlink(root() / "elsewhere" / "realdata", data() / "wordmere");

    resetAndWait();

    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "wordmere")));
    EXPECT_EQ(readFile(root() / "elsewhere" / "realdata" / "sessions.json"), "[2]");
}

TEST_F(ProfileResetTest, ARunningTierDownloadIsPausedAndEveryScopesPartsDeletedBeforeGoingOn)
{
    RemoteTier remote;
    remote.version = "2";
    remote.key = "qwen4b-2.tar.gz";
    remote.bytes = 100;
    world.llmDownloads.download("qwen4b", remote);
    ASSERT_TRUE(world.llmDownloads.hasActiveRequests());
    auto parts = world.llmDownloads.partials().partsRoot();
    for (const auto* scope : { "qwen2b-1", "qwen4b-2", "parakeet-3" }) {
        writeFile(parts / scope / "part-0", "bytes");
    }
    writeFile(parts / "other-4" / "part-0", "kept");

    resetAndWait();

    EXPECT_FALSE(fs::exists(parts / "qwen2b-1"));
    EXPECT_FALSE(fs::exists(parts / "qwen4b-2"));
    EXPECT_FALSE(fs::exists(parts / "parakeet-3"));
    EXPECT_EQ(readFile(parts / "other-4" / "part-0"), "kept");
    EXPECT_FALSE(world.llmDownloads.hasActiveRequests());
    EXPECT_EQ(world.llmDownloads.states().at("qwen4b").phase.kind, TierDownloadState::Phase::Kind::paused);
    EXPECT_EQ(quits, 1);
}

struct LoginStopCase {
    std::string name;
    bool stuck;
    std::optional<std::string> failure;
    std::string toast;
};

class ProfileResetLoginStopTest : public ProfileResetTest,
                                  public ::testing::WithParamInterface<LoginStopCase> { };

TEST_P(ProfileResetLoginStopTest, StopsBeforeAnyFileIsTouchedAndLiftsTheHold)
{
    createOurFiles();
    autostart->stuck = GetParam().stuck;
    autostart->failure = GetParam().failure;
    auto before = treeOf(root(), { "data", "config", "cache", "tmp" });

    resetAndWait();

    EXPECT_EQ(world.state->toast(), GetParam().toast);
    EXPECT_EQ(treeOf(root(), { "data", "config", "cache", "tmp" }), before);
    EXPECT_FALSE(hold().isHeld());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(spawned.empty());
}

INSTANTIATE_TEST_SUITE_P(Stops, ProfileResetLoginStopTest,
    ::testing::Values(
        LoginStopCase { "StillEnabled", true, std::nullopt, "Reset stopped: turn off Launch at Login first" },
        LoginStopCase {
            "Refused", false, "permission denied", "Reset stopped: couldn't remove the login item" }),
    [](const auto& info) { return info.param.name; });

TEST_F(ProfileResetTest, AnEditHeldWhileTheLoginItemIsRemovedIsSavedWhenTheResetStops)
{
    autostart->stuck = true;
    autostart->holdUnregistering();
    actions.resetLocalProfile();
    testing::pumpUntil([this] { return autostart->hasEntered(); });

    auto soundsBefore = world.settings.boolean("wm.soundsEnabled");
    editAndFlush("Quarkus");
    EXPECT_FALSE(fs::exists(vocabularyFile()));
    EXPECT_EQ(world.settings.boolean("wm.soundsEnabled"), soundsBefore);

    autostart->release();
    testing::pumpUntil([this] { return world.state->toast().has_value(); });
    world.stores.pendingWrites->waitUntilNone();
    EXPECT_EQ(world.state->toast(), "Reset stopped: turn off Launch at Login first");
    auto saved = world.storeFiles.files().load<nlohmann::json>(vocabularyFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at(0).at("word"), "Quarkus");
    EXPECT_EQ(world.settings.boolean("wm.soundsEnabled"), world.state->soundsEnabled());
}

TEST_F(ProfileResetTest, AFailedRemovalStopsTheResetAndNothingIsWrittenAfter)
{
    createOurFiles();
    remover->refused.insert(data() / "Tessary");
    bool sounds = world.state->soundsEnabled();
    world.settings.setValue("wm.soundsEnabled", sounds);
    world.storeFiles.keychain().setItem(platform::KeychainStore::dataKeyAccount, std::string(32, 'k'));

    resetAndWait();

    EXPECT_EQ(world.state->toast(), "Reset stopped: local files could not all be removed");
    EXPECT_FALSE(fs::exists(data() / "wordmere"));
    EXPECT_TRUE(fs::exists(root() / "cache" / "tessary"));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(dataKey());
    editAndFlush("Quarkus");
    EXPECT_FALSE(fs::exists(vocabularyFile()));
    EXPECT_EQ(world.settings.boolean("wm.soundsEnabled"), sounds);
}

TEST_F(ProfileResetTest, AnUnremovableArchiveInTheTemporaryFolderStopsTheReset)
{
    createOurFiles();
    remover->refused.insert(root() / "tmp" / "wm-segmented-q.tar.gz");

    resetAndWait();

    EXPECT_EQ(world.state->toast(), "Reset stopped: local files could not all be removed");
    EXPECT_FALSE(fs::exists(data() / "Tessary"));
    EXPECT_TRUE(fs::exists(config() / "tessary" / "defaults.ini"));
    EXPECT_EQ(quits, 0);
}

TEST_F(ProfileResetTest, AnotherUsersArchiveInTheTemporaryFolderIsLeftAndTheResetCompletes)
{
    createOurFiles();
    const auto theirs = root() / "tmp" / "wm-segmented-0.tar.gz";
    writeFile(theirs, "another user's");
    if (::chown(theirs.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    // The shared temporary folder's sticky bit keeps this user from removing it.
    remover->refused.insert(theirs);

    resetAndWait();

    EXPECT_FALSE(world.state->toast());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(readFile(theirs), "another user's");
    EXPECT_FALSE(fs::exists(root() / "tmp" / "wm-segmented-q.tar.gz"));
    EXPECT_FALSE(fs::exists(config() / "tessary"));
}

TEST_F(ProfileResetTest, WritingThatCannotBeErasedStopsBeforeTheFoldersAndKeepsTheHold)
{
    createOurFiles();
    // A folder where the transcripts file belongs cannot be removed as a file.
    writeFile(world.storeFiles.dataFolder() / "transcripts.json" / "inside", "x");

    resetAndWait();

    EXPECT_EQ(world.state->toast(), "Reset stopped: some writing could not be erased");
    EXPECT_TRUE(fs::exists(data() / "wordmere"));
    EXPECT_TRUE(hold().isHeld());
    editAndFlush("Quarkus");
    EXPECT_FALSE(fs::exists(vocabularyFile()));
}

TEST_F(ProfileResetTest, AKeyringItemThatStaysStopsBeforeTheSettingsGo)
{
    createOurFiles();
    world.settings.setValue("wm.soundsEnabled", false);
    world.storeFiles.keychain().setItem(platform::KeychainStore::dataKeyAccount, std::string(32, 'k'));
    world.storeFiles.keychain().setAnswer(
        platform::FakeKeychain::Operation::remove, platform::KeychainStatus::locked);

    resetAndWait();

    EXPECT_EQ(world.state->toast(), "Files erased, but a keyring item could not be removed");
    EXPECT_FALSE(fs::exists(data() / "wordmere"));
    EXPECT_EQ(world.settings.boolean("wm.soundsEnabled"), false);
    EXPECT_EQ(quits, 0);
}

TEST_F(ProfileResetTest, ARelaunchThatCannotStartSaysSoKeepsRunningAndWritesNothing)
{
    createOurFiles();
    spawnStarts = false;

    resetAndWait();

    EXPECT_EQ(world.state->toast(), "Reset complete. Reopen Tessary to set it up again");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_FALSE(fs::exists(config() / "tessary"));
    editAndFlush("Quarkus");
    EXPECT_FALSE(fs::exists(vocabularyFile()));
    EXPECT_FALSE(fs::exists(data() / "wordmere"));
    EXPECT_FALSE(dataKey());
    EXPECT_TRUE(world.settings.keys().empty());
}

class DeleteAllDataTest : public ProfileResetTest {
protected:
    fs::path backupOf(const std::string& file) const
    {
        return world.storeFiles.dataFolder() / (file + ".corrupt-2026-03-05T14-07-09.250Z");
    }

    void deleteAndWait()
    {
        actions.deleteAllData();
        testing::pumpUntil([this] { return world.state->toast().has_value(); });
    }
};

TEST_F(DeleteAllDataTest, RemovesTheVocabularyBackupAndKeepsItsRowsAndTheReplacements)
{
    editAndFlush("Quarkus");
    writeFile(backupOf("vocabulary.json"), "broken");
    writeFile(backupOf("replacements.json"), "broken");
    DictationEntry entry;
    entry.raw = "meet at noon";
    world.state->sessions().add(entry);

    deleteAndWait();

    EXPECT_EQ(world.state->toast(), "Deleted all local dictation data");
    EXPECT_FALSE(fs::exists(backupOf("vocabulary.json")));
    EXPECT_FALSE(fs::exists(backupOf("replacements.json")));
    EXPECT_TRUE(world.state->sessions().entries().empty());
    EXPECT_THAT(world.vocabulary.words(), ::testing::ElementsAre("Quarkus"));
    EXPECT_TRUE(fs::exists(vocabularyFile()));
    EXPECT_EQ(pastesSettled, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(hold().isHeld());
}

TEST_F(DeleteAllDataTest, AnUnremovableVocabularyBackupSparesTheReplacementsBackups)
{
    writeFile(backupOf("vocabulary.json") / "inside", "a folder cannot be removed as a file");
    writeFile(backupOf("replacements.json"), "broken");

    deleteAndWait();

    EXPECT_EQ(world.state->toast(), "Couldn't verify every local item was deleted");
    EXPECT_EQ(readFile(backupOf("replacements.json")), "broken");
}

} // namespace
} // namespace tessary
