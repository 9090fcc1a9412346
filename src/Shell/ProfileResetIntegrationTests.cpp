#include "Data/WriteHold.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Keychain/TestKeyringSession.h"
#include "Shell/ProfileReset.h"
#include "Shell/ResetRelaunch.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using platform::KeychainStatus;
using platform::KeychainStore;

std::string readFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

void writeFile(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Points the data, configuration and cache homes and the temporary folder into the folder for one test.
class PinnedFolders {
public:
    explicit PinnedFolders(const testing::TemporaryFolder& folder)
    {
        for (const auto& [name, sub] : variables) {
            if (const char* value = std::getenv(name)) {
                saved_.emplace_back(name, value);
            }
            fs::create_directories(folder / sub);
            ::setenv(name, (folder / sub).c_str(), 1);
        }
    }
    ~PinnedFolders()
    {
        for (const auto& [name, sub] : variables) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    static constexpr std::pair<const char*, const char*> variables[] = { { "XDG_DATA_HOME", "data" },
        { "XDG_CONFIG_HOME", "config" }, { "XDG_CACHE_HOME", "cache" }, { "TMPDIR", "tmp" } };
    std::vector<std::pair<std::string, std::string>> saved_;
};

// A reset over nothing but the files, the keyring and the relaunch: everything else succeeds at once.
ProfileReset::Participants bareParticipants(WriteHold& hold, LocalFileRemover& remover)
{
    ProfileReset::Participants participants;
    participants.stopWriters = [] {};
    participants.hold = &hold;
    participants.suspendTierDownloads = [](ProfileReset::Completion done) { done(); };
    participants.drainSpeechModel = [](ProfileReset::Completion done) { done(); };
    participants.discardPartials = [](std::string) -> Async<void> { co_return; };
    participants.unloadPolish = []() -> Async<void> { co_return; };
    participants.unregisterLoginItem
        = []() -> Async<platform::LoginItemState> { co_return platform::LoginItemState::notRegistered; };
    participants.eraseHistory = [] { return true; };
    participants.eraseTranscripts = [] { return true; };
    participants.eraseRecordings = []() -> Async<bool> { co_return true; };
    participants.deleteCredentials = [] { return true; };
    participants.removeSettings = [] {};
    participants.remover = &remover;
    participants.spawnRelaunch = [](const std::vector<std::string>&) { return true; };
    participants.executable = "/usr/bin/true";
    participants.processID = ::getpid();
    participants.requestQuit = [] {};
    participants.showToast = [](std::string) {};
    return participants;
}

TEST(ProfileResetKeyringTest, RemovesEveryItemOfOursAndLeavesAnotherServicesItem)
{
    platform::TestKeyringSession session(true);
    ASSERT_TRUE(session.started()) << "the private keyring did not start";
    testing::TemporaryFolder folder("tessary-reset-keyring");
    PinnedFolders pinned(folder);
    writeFile(folder / "data" / "wordmere" / "vocabulary.json", "[]");
    platform::LibsecretKeychain ours("app.tessary.test.reset.ours");
    platform::LibsecretKeychain other("app.tessary.test.reset.other");
    MemorySettingsStore defaults;
    KeychainStore keys(ours, defaults);
    ASSERT_TRUE(keys.localDataEncryptionKey());
    keys.setDeviceID("device-1");
    ASSERT_EQ(other.add(KeychainStore::dataKeyAccount, "their key"), KeychainStatus::success);
    WriteHold hold;
    LocalFileRemover remover;
    auto participants = bareParticipants(hold, remover);
    participants.deleteCredentials = [&keys] { return keys.deleteLocalProfileCredentials(); };
    std::vector<std::string> toasts;
    participants.showToast = [&toasts](std::string text) { toasts.push_back(std::move(text)); };
    int quits = 0;
    participants.requestQuit = [&quits] { ++quits; };
    ProfileReset reset(std::move(participants));

    testing::runOnMain([&reset]() -> Async<void> { co_await reset.run(); });

    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(fs::exists(folder / "data" / "wordmere"));
    EXPECT_EQ(ours.lookup(KeychainStore::dataKeyAccount), KeychainStatus::itemNotFound);
    EXPECT_EQ(ours.lookup(KeychainStore::deviceIDAccount), KeychainStatus::itemNotFound);
    EXPECT_FALSE(defaults.contains(KeychainStore::deviceIDDefaultsKey));
    EXPECT_EQ(other.read(KeychainStore::dataKeyAccount).data, "their key");
    other.remove(KeychainStore::dataKeyAccount);
}

TEST(ResetRelaunchTest, TheRelaunchRunsTheExecutableOnceAfterTheSpawningProcessHasEnded)
{
    testing::TemporaryFolder folder("tessary-relaunch");
    auto standIn = folder / "it's a \"stand in\" $HOME" / "run $1 `me` now";
    writeFile(standIn,
        "#!/bin/sh\n"
        "if kill -0 \"$(cat \"$RELAUNCH_PID_FILE\")\" 2>/dev/null; then state=alive; else state=gone; fi\n"
        "echo \"$state $#\" >> \"$RELAUNCH_MARKER\"\n");
    fs::permissions(standIn, fs::perms::owner_all);
    auto marker = folder / "marker";
    auto pidFile = folder / "pid";
    ::setenv("RELAUNCH_MARKER", marker.c_str(), 1);
    ::setenv("RELAUNCH_PID_FILE", pidFile.c_str(), 1);

    pid_t spawner = ::fork();
    ASSERT_GE(spawner, 0);
    if (spawner == 0) {
        bool started = ResetRelaunch::spawnDetached(ResetRelaunch::arguments(standIn, ::getpid()));
        // Lives on past the relaunch's first second: the relaunch must wait for it all the same.
        ::sleep(2);
        ::_exit(started ? 0 : 1);
    }
    writeFile(pidFile, std::to_string(spawner));
    int status = 0;
    ASSERT_EQ(::waitpid(spawner, &status, 0), spawner);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the relaunch did not start";

    // The guard only keeps a broken relaunch from hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readFile(marker).find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(readFile(marker), "gone 0\n");
    ::unsetenv("RELAUNCH_MARKER");
    ::unsetenv("RELAUNCH_PID_FILE");
}

TEST(ResetRelaunchTest, AProgramThatCannotBeStartedIsReported)
{
    testing::TemporaryFolder folder("tessary-relaunch-missing");
    EXPECT_FALSE(ResetRelaunch::spawnDetached({ (folder / "no such shell").string(), "-c", "true" }));
}

} // namespace
} // namespace tessary
