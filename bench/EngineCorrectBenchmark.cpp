// Correcting a transcript with the built-in terms plus 200 user terms, as every take does, at three
// transcript lengths to show that the walk grows linearly.
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 16> syllables { "ka", "ber", "net", "lo", "vi", "sta", "mon", "dre", "qui",
    "zel", "tor", "pha", "gun", "ish", "ro", "ex" };

std::string madeUpWord(std::size_t seed, std::size_t syllableCount)
{
    std::string word;
    for (std::size_t s = 0; s < syllableCount; ++s, seed /= 5) {
        word += syllables[(seed + s * 3) % syllables.size()];
    }
    return word;
}

std::vector<wordmere::VocabWord> userTerms(std::size_t count)
{
    std::vector<wordmere::VocabWord> terms;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = madeUpWord(i * 7919 + 13, 2 + i % 3);
        word[0] = char(word[0] - 'a' + 'A');
        terms.push_back({ word, {}, wordmere::VocabWord::Matching::phonetic, {} });
    }
    return terms;
}

// Dictated prose: mostly common words, with made-up words that come close to user terms, built-in names
// spoken as two words, numbers, a file name and sentence punctuation.
std::string transcript(std::size_t words)
{
    constexpr std::array<const char*, 24> common { "the", "team", "will", "deploy", "to", "our", "new",
        "cluster", "after", "we", "check", "that", "everything", "is", "ready", "and", "then", "send", "a",
        "short", "note", "about", "it", "today" };
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        if (i % 17 == 5) {
            text += madeUpWord(i * 31 + 7, 3);
        } else if (i % 53 == 11) {
            text += "chat gpt";
        } else if (i % 61 == 29) {
            text += "config.yaml";
        } else if (i % 41 == 3) {
            text += "1,200";
        } else {
            text += common[(i * 7) % common.size()];
        }
        text += i % 12 == 11 ? ". " : " ";
    }
    return text;
}

void correctTranscript(benchmark::State& state)
{
    const wordmere::VocabularyCorrector corrector(
        wordmere::BuiltInVocabulary::effectiveWords(userTerms(200)));
    const std::string text = transcript(std::size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(corrector.correct(text));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    state.SetLabel("items = transcript words");
}

} // namespace

BENCHMARK(correctTranscript)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
