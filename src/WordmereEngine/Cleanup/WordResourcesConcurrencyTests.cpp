#include "WordmereEngine/Cleanup/WordListReader.h"
#include "WordmereEngine/Cleanup/WordLists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wordmere {
namespace {

namespace fs = std::filesystem;

constexpr int wordListThreads = 8;

// Starts eight threads together so that their first uses race, and joins them.
template <typename Body> void wordListsRace(Body body)
{
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < wordListThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < wordListThreads) {
                std::this_thread::yield();
            }
            body(t);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(WordResourcesConcurrency, EightThreadsBuildEachListOnce)
{
    const fs::path folder = fs::temp_directory_path() / ("wordmere-race-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "words.txt") << "house\nthe\n";
    std::ofstream(folder / "common_ml.txt") << "hus\nmöte\nmote\n";
    std::mutex mutex;
    std::map<std::string, int> loads;
    const WordLists lists(folder, {}, [&](const fs::path& file) {
        {
            const std::lock_guard lock(mutex);
            ++loads[file.filename().string()];
        }
        return WordListReader::loadLines(file);
    });
    std::atomic<int> wrong = 0;
    wordListsRace([&](int t) {
        // Half the threads start with the union, which reads both lists; the others take one list first.
        const bool unionFirst = t % 2 == 0;
        if (!unionFirst && !lists.englishWords().contains("house")) {
            ++wrong;
        }
        if (!lists.protectionUnion().contains("möte") || !lists.protectionUnion().contains("the")) {
            ++wrong;
        }
        if (lists.commonML().size() != 3 || lists.englishWords().size() != 2) {
            ++wrong;
        }
    });
    fs::remove_all(folder);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(loads, (std::map<std::string, int> { { "common_ml.txt", 1 }, { "words.txt", 1 } }));
}

} // namespace
} // namespace wordmere
