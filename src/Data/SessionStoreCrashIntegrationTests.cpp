#include "Data/HistoryJournal.h"
#include "Data/ListStoreTestFixture.h"
#include "Data/SessionStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;

constexpr const char* writerFolderVariable = "TESSARY_TEST_HISTORY_WRITER_FOLDER";
constexpr const char* writerKeyVariable = "TESSARY_TEST_HISTORY_WRITER_KEY";
constexpr const char* writerFirstVariable = "TESSARY_TEST_HISTORY_WRITER_FIRST";
// Where the writer reports its saves: kept apart from its output, which its log may use.
constexpr int acknowledgements = 3;

// Long enough that the journal passes its share of the snapshot within a run now and then.
DictationEntry take(int number)
{
    DictationEntry entry;
    entry.date = std::chrono::system_clock::time_point(std::chrono::seconds(1772719629 + number));
    entry.durationSec = 4.5;
    entry.polished = "take " + std::to_string(number) + " " + std::string(3000, 'p');
    entry.raw = "um " + entry.polished;
    return entry;
}

// The test below starts this program again with these variables set: before any test runs, that process
// opens the history in the folder under the test key and adds takes from the first number on, one save
// each, writing the number of each take to its acknowledgement descriptor once its save has returned without
// failure, until it is killed.
[[maybe_unused]] const bool writerProcess = [] {
    const char* folder = std::getenv(writerFolderVariable);
    const char* key = std::getenv(writerKeyVariable);
    const char* first = std::getenv(writerFirstVariable);
    if (folder == nullptr || key == nullptr || first == nullptr) {
        return false;
    }
    platform::FakeKeychain keychain;
    keychain.setItem(platform::KeychainStore::dataKeyAccount, QByteArray::fromHex(key).toStdString());
    MemorySettingsStore defaults;
    platform::KeychainStore keys(keychain, defaults);
    JSONFileStore files(keys, { fs::path(folder) });
    ManualClock clock;
    SaveFailureNotice failures([](const std::string&) { ::_exit(3); });
    SessionStore store({ files, clock, failures, fs::path(folder) });
    for (int number = std::atoi(first);; ++number) {
        store.add(take(number));
        store.flushPendingSave();
        if (::write(acknowledgements, &number, sizeof number) != sizeof number) {
            ::_exit(4);
        }
    }
}();

// The writer process with its acknowledgements on a pipe.
struct Writer {
    pid_t pid = -1;
    int acknowledged = -1;
};

Writer startWriter(const fs::path& folder, const std::string& key, int first)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return {};
    }
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.push_back(std::string(writerFolderVariable) + "=" + folder.string());
    environment.push_back(std::string(writerKeyVariable) + "=" + key);
    environment.push_back(std::string(writerFirstVariable) + "=" + std::to_string(first));
    std::vector<char*> pointers;
    for (auto& variable : environment) {
        pointers.push_back(variable.data());
    }
    pointers.push_back(nullptr);
    auto program = fs::read_symlink("/proc/self/exe").string();
    char* arguments[] = { program.data(), nullptr };
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel[1], acknowledgements);
    Writer writer;
    if (::posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, arguments, pointers.data()) != 0) {
        writer.pid = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    writer.acknowledged = channel[0];
    return writer;
}

class SessionStoreCrashTest : public testing::ListStoreTest { };

// A writer killed at random points, in the middle of appending to the journal, committing, or writing the
// snapshot whole: every take whose save returned is read by the next run, with at most the one in flight
// besides, and nothing is refused or backed up.
TEST_F(SessionStoreCrashTest, EveryAcknowledgedSaveSurvivesAWriterKilledAtRandomPoints)
{
    std::string key;
    for (int index = 0; index < 32; ++index) {
        key += char(std::random_device()());
    }
    storeFiles.keychain().setItem(platform::KeychainStore::dataKeyAccount, key);
    auto hexKey = QByteArray::fromStdString(key).toHex().toStdString();
    auto seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::set<int> acknowledged;
    int next = 0;
    bool journalSeen = false;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto writer = startWriter(storeFiles.dataFolder(), hexKey, next);
        ASSERT_GT(writer.pid, 0);
        auto wanted = std::uniform_int_distribution<int>(0, 50)(random);
        bool writerAlive = true;
        for (int count = 0; count < wanted; ++count) {
            int number = -1;
            if (::read(writer.acknowledged, &number, sizeof number) != sizeof number) {
                writerAlive = false;
                break;
            }
            acknowledged.insert(number);
        }
        for (auto spins = std::uniform_int_distribution<int>(0, 3000)(random); spins > 0; --spins) {
            ::sched_yield();
        }
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        // The saves the writer acknowledged after the ones read, up to its kill.
        for (int number = -1; ::read(writer.acknowledged, &number, sizeof number) == sizeof number;) {
            acknowledged.insert(number);
        }
        ::close(writer.acknowledged);
        ASSERT_TRUE(writerAlive && WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        journalSeen = journalSeen || fs::exists(HistoryJournal::pathFor(dataFile("history/sessions.json")));

        newRun();
        auto store = std::make_unique<SessionStore>(environment());
        std::set<int> read;
        for (const auto& entry : store->entries()) {
            read.insert(std::stoi(entry.polished.substr(5)));
        }
        for (auto number : acknowledged) {
            ASSERT_TRUE(read.contains(number)) << "take " << number << " was acknowledged and is lost";
        }
        ASSERT_LE(read.size(), acknowledged.size() + 1);
        EXPECT_TRUE(storeFiles.files().corruptSiblings(dataFile("history/sessions.json")).empty());
        EXPECT_EQ(logs->count("refused"), 0u);
        acknowledged = read;
        next = read.empty() ? next : *read.rbegin() + 1;
    }
    EXPECT_TRUE(journalSeen);
    EXPECT_GT(acknowledged.size(), 100u);
}

} // namespace
} // namespace tessary
