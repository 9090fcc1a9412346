#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"
#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"
#include "WordmereEngine/Cleanup/NumwordsMLDecimals.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLMonthCase.h"
#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

constexpr int numwordsThreadCount = 8;

struct NumwordsThreadCase {
    std::string lang;
    std::string input;
    std::string expected;
};

// Every pass in the order the driver runs them (clock times and dates aside).
std::string numwordsAllPasses(const NumwordsThreadCase& c)
{
    icu::UnicodeString text = u(c.input);
    text = NumwordsML::applyCurrency(text, c.lang);
    text = NumwordsML::applyDecimals(text, c.lang);
    text = NumwordsML::applyPercent(text, c.lang);
    text = NumwordsML::digitizeCardinalRuns(text, c.lang, *NumwordsML::sep(c.lang));
    return utf8(NumwordsML::normalizeMonthCase(text, c.lang));
}

// Eight threads start together, so that the first uses of the lexicons and of the per-language patterns
// race; every thread must see the same results.
TEST(NumwordsMLConcurrency, TablesAndPatternsServeEightThreadsAtOnce)
{
    const std::vector<NumwordsThreadCase> cases = {
        { "de", "im mai zahlen wir zweihundert Euro und drei komma fünf Prozent, sechzehn Mal",
            "im Mai zahlen wir 200 € und 3,5 %, 16 Mal" },
        { "sv", "i Maj kostar det trehundra kronor, tvåtusen tjugofyra", "i maj kostar det 300 kr, 2024" },
        { "es", "veinte dólares, tres coma cinco, diez por ciento", "$20, 3,5, 10 %" },
        { "fr", "en Janvier, deux mille euros et vingt pour cent", "en janvier, 2 000 € et 20 %" },
        { "pt", "mil reais e três vírgula cinco em Março", "R$1.000 e 3,5 em março" },
    };
    std::atomic<int> ready = 0;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < numwordsThreadCount; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < numwordsThreadCount) {
                std::this_thread::yield();
            }
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const NumwordsThreadCase& c = cases[(i + std::size_t(t)) % cases.size()];
                if (numwordsAllPasses(c) != c.expected) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
    for (const NumwordsThreadCase& c : cases) {
        EXPECT_EQ(numwordsAllPasses(c), c.expected) << c.lang;
    }
}

} // namespace
} // namespace wordmere
