#pragma once

// Shared pieces of the speech tests: a private data folder, the worker executables and fake worker scripts.
#include "Foundation/AtomicFile.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tessary::testing {

// A fresh temporary folder that holds the data home of the test; removed afterwards.
class SpeechTestFolder {
public:
    SpeechTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-speech-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    ~SpeechTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SpeechTestFolder(const SpeechTestFolder&) = delete;
    SpeechTestFolder& operator=(const SpeechTestFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The models root of a default build with this data home.
    std::filesystem::path modelsRoot() const { return root_ / "data" / "wordmere" / "models"; }

private:
    std::filesystem::path root_;
};

// The build folder, where the worker executables are.
inline std::filesystem::path binaryDirectory()
{
    return TESSARY_BINARY_DIR;
}

inline std::filesystem::path fakeWorker()
{
    return binaryDirectory() / "tessary-fake-gguf-worker";
}
inline std::filesystem::path realWorker()
{
    return binaryDirectory() / "tessary-gguf-worker";
}

// Writes a fake worker script (one "key value" line each) and returns its path.
inline std::filesystem::path writeScript(
    const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    std::filesystem::create_directories(file.parent_path());
    AtomicFile::write(file, text);
    return file;
}

// A build whose worker engine uses the named model file.
inline BuildInfo workerBuild(const std::string& modelFilename = "fake.model")
{
    BuildInfo build = BuildInfo::compiled();
    build.TSGGUFEnabled = true;
    build.TSGGUFPrototype = false;
    build.TSGGUFModelFilename = modelFilename;
    build.TSFastBuild = false;
    return build;
}

inline BuildInfo runtimeBuild()
{
    BuildInfo build = workerBuild();
    build.TSGGUFEnabled = false;
    return build;
}

// Pumps the main loop until the task ends, advancing the manual clock by `step` between short pumps, so
// sleepers and deadlines on the clock move on while real work (a worker process) runs.
template <typename T>
void finishAdvancing(const Task<T>& task, ManualClock& clock, Clock::Duration step,
    std::chrono::milliseconds pause = std::chrono::milliseconds(20))
{
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!task.isFinished() && std::chrono::steady_clock::now() < guard) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(pause.count()));
        std::this_thread::sleep_for(pause);
        clock.advance(step);
    }
    ASSERT_TRUE(task.isFinished()) << "task did not finish";
}

// Waits, in real time with a guard, until the file exists: a fake worker's marker of something it did.
inline bool waitForFile(
    const std::filesystem::path& file, std::chrono::seconds guard = std::chrono::seconds(30))
{
    auto deadline = std::chrono::steady_clock::now() + guard;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits, in real time with a guard, until the folder holds at least `count` entries.
inline bool waitForEntries(
    const std::filesystem::path& folder, long count, std::chrono::seconds guard = std::chrono::seconds(30))
{
    auto deadline = std::chrono::steady_clock::now() + guard;
    while (std::distance(std::filesystem::directory_iterator(folder), {}) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace tessary::testing
