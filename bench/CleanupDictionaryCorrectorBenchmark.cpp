// The dictionary corrector on a 200-word transcript with 200 vocabulary terms, the shipped word lists
// protecting ordinary words (loaded before the timing starts).
#include "WordmereEngine/Cleanup/DictionaryCorrector.h"
#include "WordmereEngine/Cleanup/WordResources.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 16> correctorSyllables { "ka", "ber", "net", "lo", "vi", "sta", "mon",
    "dre", "qui", "zel", "tor", "pha", "gun", "ish", "ro", "ex" };

std::string correctorMadeUpWord(std::size_t seed, std::size_t syllableCount)
{
    std::string word;
    for (std::size_t s = 0; s < syllableCount; ++s, seed /= 5) {
        word += correctorSyllables[(seed + s * 3) % correctorSyllables.size()];
    }
    return word;
}

std::vector<wordmere::VocabEntry> correctorTerms(std::size_t count)
{
    std::vector<wordmere::VocabEntry> terms;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = correctorMadeUpWord(i * 7919 + 13, 2 + i % 3);
        word[0] = char(word[0] - 'a' + 'A');
        if (i % 10 == 0) {
            terms.push_back(
                wordmere::VocabEntry::termWithAliases(word, { correctorMadeUpWord(i, 2) + " tracker" }));
        } else {
            terms.emplace_back(word);
        }
    }
    return terms;
}

// Dictated prose: common words, made-up words near the terms, terms spoken as two words, and punctuation.
std::string correctorTranscript(std::size_t words)
{
    constexpr std::array<const char*, 24> common { "the", "team", "will", "deploy", "to", "our", "new",
        "cluster", "after", "we", "check", "that", "everything", "is", "ready", "and", "then", "send", "a",
        "short", "note", "about", "it", "today" };
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        if (i % 17 == 5) {
            text += correctorMadeUpWord(i * 31 + 7, 3);
        } else if (i % 23 == 9) {
            text += correctorMadeUpWord(i, 1) + " " + correctorMadeUpWord(i + 1, 1);
        } else {
            text += common[(i * 7) % common.size()];
        }
        text += i % 12 == 11 ? ". " : " ";
    }
    return text;
}

void applyVocab200Words200Terms(benchmark::State& state)
{
    benchmark::DoNotOptimize(&wordmere::WordResources::protectionUnion());
    const std::vector<wordmere::VocabEntry> terms = correctorTerms(200);
    const std::string text = correctorTranscript(200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wordmere::DictionaryCorrector::applyVocab(text, terms));
    }
}
BENCHMARK(applyVocab200Words200Terms)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
