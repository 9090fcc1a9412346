#include "WordmereEngine/Cleanup/ServingSandwich.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

constexpr int sandwichThreadCount = 8;

// A model that answers with the user turn of its prompt after a reasoning block, keeping no state.
std::string sandwichEcho(const std::string& prompt, [[maybe_unused]] std::int32_t budget)
{
    const std::string open = "<|im_start|>user\n";
    const std::size_t from = prompt.find(open) + open.size();
    return "<think>ok</think>" + prompt.substr(from, prompt.find("<|im_end|>", from) - from) + "<|im_end|>";
}

// Eight threads share one sandwich, all starting together so that the first uses of the word tables and
// patterns race; each must get the results a single thread gets.
TEST(ServingSandwichConcurrency, EightThreadsShareOneSandwich)
{
    const ServingSandwich sandwich(WordmerePipeline({ "Velmora", "Kubernetes" }));
    const std::vector<std::string> texts { "um we deploy vel mora to kubernetes at five pm, comma, ok",
        "jag har tjugo tre katter och det är bra", "we don't need the report", "hey team, ship it, thanks" };
    const auto cleanAll = [&] {
        std::vector<std::string> results;
        for (const std::string& text : texts) {
            results.push_back(sandwich.run(text, TextCategory::email, TextStyle::casual, CleanupLevel::medium,
                std::nullopt, sandwichEcho));
            results.push_back(sandwich.runPure(
                text, TextCategory::work, TextStyle::formal, CleanupLevel::light, "en", sandwichEcho));
            results.push_back(sandwich.runModelA(
                text, TextCategory::other, TextStyle::casual, CleanupLevel::off, "en", sandwichEcho));
            results.push_back(sandwich.runDeterministic(
                text, TextCategory::personal, TextStyle::veryCasual, CleanupLevel::off, std::nullopt));
        }
        return results;
    };
    std::vector<std::vector<std::string>> seen(sandwichThreadCount);
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < sandwichThreadCount; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < sandwichThreadCount) {
                std::this_thread::yield();
            }
            seen[t] = cleanAll();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> expected = cleanAll();
    ASSERT_EQ(expected.size(), texts.size() * 4);
    EXPECT_EQ(expected[0].find("um"), std::string::npos);
    for (const std::vector<std::string>& results : seen) {
        EXPECT_EQ(results, expected);
    }
}

} // namespace
} // namespace wordmere
