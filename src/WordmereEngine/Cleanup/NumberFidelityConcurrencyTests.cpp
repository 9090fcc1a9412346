#include "WordmereEngine/Cleanup/NumberFidelityGuard.h"
#include "WordmereEngine/Cleanup/NumwordsML.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

constexpr int fidelityThreadCount = 8;

struct FidelityThreadCase {
    std::string lang;
    std::string input;
    std::string digitized;
    std::string output;
    std::optional<std::string> suspect;
};

bool fidelityCaseHolds(const FidelityThreadCase& c)
{
    if (utf8(NumwordsML::digitizeNumbers(u(c.input), c.lang)) != c.digitized) {
        return false;
    }
    if (c.lang == "en") {
        const std::vector<icu::UnicodeString> suspects
            = NumberFidelityGuard::suspectNumbers(u(c.input), u(c.output));
        return c.suspect ? suspects.size() == 1 && utf8(suspects.front()) == *c.suspect : suspects.empty();
    }
    const std::optional<icu::UnicodeString> suspect
        = NumberFidelityGuard::numberFidelityML(u(c.input), u(c.output), c.lang);
    return (suspect ? std::optional(utf8(*suspect)) : std::nullopt) == c.suspect;
}

// Eight threads start together, so that the first uses of the clock, date and ordinal tables and of the
// guard's word tables race; every thread must see the same results.
TEST(NumberFidelityConcurrency, DriverAndGuardServeEightThreadsAtOnce)
{
    const std::vector<FidelityThreadCase> cases = {
        { "de", "am fünften Mai um halb drei, zweihundert Euro", "am 5. Mai um 02:30 Uhr, 200 €", "200 €",
            std::nullopt },
        { "sv", "den femte maj klockan fem och trettio", "den 5 maj kl. 05:30", "kl. 05:30 och 123", "123" },
        { "es", "el primero de mayo a las cinco y media", "el 1 de mayo a las 5:30", "1 de mayo",
            std::nullopt },
        { "fr", "le premier mai à cinq heures et demie", "le 1er mai à 5h30", "le 1er mai 2024", "2024" },
        { "pt", "o vinte e cinco de dezembro às cinco e meia", "o 25 de dezembro às 5:30", "25",
            std::nullopt },
        { "en", "nineteen oh five and the nineties", "nineteen oh five and the nineties", "1905, 90s, 77",
            "77" },
    };
    std::atomic<int> ready = 0;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < fidelityThreadCount; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < fidelityThreadCount) {
                std::this_thread::yield();
            }
            for (std::size_t i = 0; i < cases.size(); ++i) {
                if (!fidelityCaseHolds(cases[(i + std::size_t(t)) % cases.size()])) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
    for (const FidelityThreadCase& c : cases) {
        EXPECT_TRUE(fidelityCaseHolds(c)) << c.lang << ": " << c.input;
    }
}

} // namespace
} // namespace wordmere
