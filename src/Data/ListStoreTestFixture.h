#pragma once

#include "Data/PendingWrites.h"
#include "Data/SaveFailureNotice.h"
#include "Data/StoreEnvironment.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::testing {

// The world of the list store tests: a sealed data folder, a manual clock for the savers, the failure
// notice with the toasts it showed, the log, and a count of the atomic writes of each file.
class ListStoreTest : public ::testing::Test {
protected:
    ListStoreTest() { countWrites(); }

    // The stores of a test are gone by now; their cancelled timers finish while the clock still exists.
    void TearDown() override { drainMainLoop(); }

    StoreEnvironment environment()
    {
        return { storeFiles.files(), clock, notice, storeFiles.dataFolder(), pendingWrites };
    }

    // The file store of the next launch; stores made before it must be gone.
    void newRun()
    {
        storeFiles.newRun();
        countWrites();
    }

    // Moves the clock on, runs the main-thread work that woke and waits for the saves it began to land.
    void advance(Clock::Duration duration)
    {
        clock.advance(duration);
        drainMainLoop();
        pendingWrites->waitUntilNone();
        drainMainLoop();
    }

    int writes(const std::string& fileName) const
    {
        auto found = writeCounts.find(fileName);
        return found == writeCounts.end() ? 0 : found->second;
    }

    std::filesystem::path dataFile(const std::string& relative) const
    {
        return storeFiles.dataFolder() / relative;
    }

    static std::string readBytes(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream contents;
        contents << stream.rdbuf();
        return contents.str();
    }

    // Writes plain JSON where a store expects its file, as another tool or a hand edit would.
    static void writePlain(const std::filesystem::path& file, const std::string& json)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << json;
    }

    // The document in a store file, opened with the test's key; null when it does not read.
    nlohmann::json document(const std::filesystem::path& file)
    {
        return storeFiles.files().load<nlohmann::json>(file).value_or(nlohmann::json());
    }

    static std::chrono::system_clock::time_point at(std::int64_t seconds)
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1772719629 + seconds));
    }

    ManualClock clock;
    std::shared_ptr<PendingWrites> pendingWrites = std::make_shared<PendingWrites>();
    TestStoreFiles storeFiles;
    std::vector<std::string> toasts;
    SaveFailureNotice notice { [this](const std::string& text) { toasts.push_back(text); } };
    ScopedLogCapture logs;

private:
    // The temporary file of an atomic write is named ".<file name>.XXXXXX"; an append to the journal of a
    // file counts as a write of that file.
    void countWrites()
    {
        storeFiles.files().setBeforeRenameHook([this](const std::filesystem::path& temporary) {
            auto name = temporary.filename().string();
            ++writeCounts[name.substr(1, name.size() - 8)];
        });
        storeFiles.files().setBeforeJournalCommitHook(
            [this](const std::filesystem::path& journal) { ++writeCounts[journal.stem().string()]; });
    }

    std::map<std::string, int> writeCounts;
};

} // namespace tessary::testing
