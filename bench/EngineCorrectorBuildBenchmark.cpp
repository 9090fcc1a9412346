// Building a vocabulary corrector from the built-in terms plus a user vocabulary, as every take does.
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Deterministic made-up user terms: names of two to four syllables, some of two words, some in capitals.
std::vector<wordmere::VocabWord> userTerms(std::size_t count)
{
    constexpr std::array<const char*, 16> syllables { "ka", "ber", "net", "lo", "vi", "sta", "mon", "dre",
        "qui", "zel", "tor", "pha", "gun", "ish", "ro", "ex" };
    std::vector<wordmere::VocabWord> terms;
    terms.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string word;
        for (std::size_t s = 0, n = 2 + i % 3, seed = i * 7919 + 13; s < n; ++s, seed /= 5) {
            word += syllables[(seed + s * 3) % syllables.size()];
        }
        word[0] = char(word[0] - 'a' + 'A');
        if (i % 10 == 0) {
            word += " Cloud";
        }
        if (i % 25 == 0) {
            word = word.substr(0, 4);
            for (char& c : word) {
                c = char(c >= 'a' ? c - 'a' + 'A' : c);
            }
        }
        terms.push_back({ word, {}, wordmere::VocabWord::Matching::phonetic, {} });
    }
    return terms;
}

void buildCorrector(benchmark::State& state)
{
    const std::vector<wordmere::VocabWord> user = userTerms(std::size_t(state.range(0)));
    for (auto _ : state) {
        wordmere::VocabularyCorrector corrector(wordmere::BuiltInVocabulary::effectiveWords(user));
        benchmark::DoNotOptimize(corrector);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * (state.range(0) + 20));
    state.SetLabel("items = terms, built-ins included");
}

} // namespace

BENCHMARK(buildCorrector)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
