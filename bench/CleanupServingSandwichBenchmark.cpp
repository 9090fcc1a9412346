// The serving sandwich on dictated text: the deterministic run on 200 English words with 20 vocabulary terms
// and on 200 German words, the full run with a model that echoes its prompt's user turn, and the growth of
// the deterministic run at 2,000 and 20,000 words. The first call, which loads the word lists and builds the
// tables and patterns, is measured once apart, before any other benchmark touches them (the German first use
// then builds only what German adds). Run on one core with repetitions and read the medians.
#include "WordmereEngine/Cleanup/ServingSandwich.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace wordmere;

constexpr std::array<const char*, 12> sandwichBenchSyllables { "vel", "mo", "ra", "kin", "tes", "lo", "qua",
    "dri", "zen", "pho", "tar", "gu" };

std::string sandwichBenchTerm(std::size_t index)
{
    std::string term;
    for (std::size_t s = 0; s < 3; ++s) {
        term += sandwichBenchSyllables[(index * 5 + s * 7 + index / 3) % sandwichBenchSyllables.size()];
    }
    term[0] = char(term[0] - 'a' + 'A');
    return term;
}

std::vector<std::string> sandwichBenchVocabulary()
{
    std::vector<std::string> terms;
    for (std::size_t i = 0; i < 20; ++i) {
        terms.push_back(sandwichBenchTerm(i));
    }
    return terms;
}

// Dictation: ordinary words, fillers, number words, a spoken comma, spelled letters and vocabulary terms.
std::string sandwichBenchEnglish(std::size_t words)
{
    constexpr std::array<const char*, 30> common { "so", "the", "team", "will", "um", "deploy", "our", "new",
        "build", "at", "five", "pm", "and", "then", "we", "check", "twenty", "five", "servers", "before",
        "the", "A", "P", "I", "review", "uh", "tomorrow", "with", "Anna", "okay" };
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += i % 10 == 7 ? sandwichBenchTerm(i % 20) : common[i % common.size()];
        text += i % 15 == 14 ? ", comma, " : i % 20 == 19 ? ". " : " ";
    }
    return text;
}

std::string sandwichBenchGerman(std::size_t words)
{
    constexpr std::array<const char*, 24> common { "also", "das", "Team", "wird", "ähm", "den", "neuen",
        "Build", "um", "fünf", "Uhr", "ausrollen", "und", "dann", "prüfen", "wir", "dreiundzwanzig", "Server",
        "vor", "der", "Besprechung", "am", "Montag", "gut" };
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += i % 10 == 7 ? sandwichBenchTerm(i % 20) : common[i % common.size()];
        text += i % 20 == 19 ? ". " : " ";
    }
    return text;
}

std::string sandwichBenchEcho(const std::string& prompt, [[maybe_unused]] std::int32_t budget)
{
    const std::string open = "<|im_start|>user\n";
    const std::size_t from = prompt.find(open) + open.size();
    return prompt.substr(from, prompt.find("<|im_end|>", from) - from) + "<|im_end|>";
}

const ServingSandwich& sandwichBenchSandwich()
{
    static const ServingSandwich sandwich { WordmerePipeline(sandwichBenchVocabulary()) };
    return sandwich;
}

void sandwichBenchDeterministic(benchmark::State& state, const std::string& text, const char* lang)
{
    const ServingSandwich& sandwich = sandwichBenchSandwich();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sandwich.runDeterministic(
            text, TextCategory::work, TextStyle::casual, CleanupLevel::medium, lang));
    }
}

void BM_SandwichFirstUse(benchmark::State& state)
{
    sandwichBenchDeterministic(state, sandwichBenchEnglish(200), "en");
}
BENCHMARK(BM_SandwichFirstUse)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_SandwichDeterministicEnglish200(benchmark::State& state)
{
    sandwichBenchDeterministic(state, sandwichBenchEnglish(200), "en");
}
BENCHMARK(BM_SandwichDeterministicEnglish200)->Unit(benchmark::kMillisecond);

void BM_SandwichFirstUseGerman(benchmark::State& state)
{
    sandwichBenchDeterministic(state, sandwichBenchGerman(200), "de");
}
BENCHMARK(BM_SandwichFirstUseGerman)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_SandwichDeterministicGerman200(benchmark::State& state)
{
    sandwichBenchDeterministic(state, sandwichBenchGerman(200), "de");
}
BENCHMARK(BM_SandwichDeterministicGerman200)->Unit(benchmark::kMillisecond);

void BM_SandwichRunEcho200(benchmark::State& state)
{
    const ServingSandwich& sandwich = sandwichBenchSandwich();
    const std::string text = sandwichBenchEnglish(200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sandwich.run(
            text, TextCategory::work, TextStyle::casual, CleanupLevel::medium, "en", sandwichBenchEcho));
    }
}
BENCHMARK(BM_SandwichRunEcho200)->Unit(benchmark::kMillisecond);

void BM_SandwichDeterministicGrowth(benchmark::State& state)
{
    sandwichBenchDeterministic(state, sandwichBenchEnglish(std::size_t(state.range(0))), "en");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SandwichDeterministicGrowth)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SandwichRunEchoGrowth(benchmark::State& state)
{
    const ServingSandwich& sandwich = sandwichBenchSandwich();
    const std::string text = sandwichBenchEnglish(std::size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sandwich.run(
            text, TextCategory::work, TextStyle::casual, CleanupLevel::medium, "en", sandwichBenchEcho));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SandwichRunEchoGrowth)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
