// The Qwen3 decoder on random models of the real shapes (tests/make_tiny_qwen.py --shape, 4-bit, groups of
// 64, BF16 scales): greedy decode speed after a short prompt at 2 and 6 threads beside the memory bound of
// the same run (a streaming read of the weight files' bytes on as many threads: decode reads every weight
// once per token), a 512-token prefill, the CPU time of all threads per token, and the peak resident memory
// less the key-value cache against the size of the weight files, each with f32, split int8 and int8
// activations and the default (split int8 decoding, int8 prompts), and their logit error against the exact
// float64 logits of tests/qwen_exact_logits.py. The models and their exact logits are written once into
// TESSARY_QWEN_BENCH_DIR (default: the system's temporary folder) and kept there. Run it on a fixed set of at
// least six cores (taskset).
// The 1.7B shape comes also with 8-bit weights and all in BF16 (--shape 1.7b-8bit, 1.7b-bf16). Each decode
// also counts how many of 30 greedy decisions equal those of the exact pass, and how near a tie they came.
#include "Inference/ActivationPrecision.h"
#include "Inference/KVCache.h"
#include "Inference/KernelTable.h"
#include "Inference/MappedFile.h"
#include "Inference/PromptPrefill.h"
#include "Inference/QwenModel.h"
#include "Inference/QwenTokenIterator.h"
#include "Inference/ThreadPool.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <immintrin.h>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessary::inference;

namespace {

std::filesystem::path qwenBenchModel(const std::string& shape)
{
    const char* root = std::getenv("TESSARY_QWEN_BENCH_DIR");
    const auto folder = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path())
        / ("tessary-qwen-" + shape);
    if (!std::filesystem::exists(folder / "config.json")) {
        const std::string command = std::string("/usr/bin/python3 ") + TESSARY_SOURCE_DIR
            + "/tests/make_tiny_qwen.py --shape " + shape + " " + folder.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("could not write the benchmark model: " + command);
    }
    return folder;
}

std::vector<std::int32_t> qwenBenchPrompt(std::size_t length)
{
    std::mt19937 random(3);
    std::vector<std::int32_t> ids(length);
    for (auto& id : ids)
        id = std::int32_t(random() % 150000);
    return ids;
}

// A pool of `threads` threads, kept for the whole run.
ThreadPool& qwenBenchPool(unsigned threads)
{
    static std::map<unsigned, std::unique_ptr<ThreadPool>> pools;
    auto& pool = pools[threads];
    if (!pool)
        pool = std::make_unique<ThreadPool>(threads);
    return *pool;
}

// The activation precisions of one run: decoding's (and verifying drafts'), and the prompt's.
struct QwenBenchPrecisions {
    const char* name;
    ActivationPrecision decode;
    ActivationPrecision prompt;
};

constexpr QwenBenchPrecisions qwenBenchChoices[] = {
    { "f32", ActivationPrecision::Float, ActivationPrecision::Float },
    { "split_int8", ActivationPrecision::SplitInt8, ActivationPrecision::SplitInt8 },
    { "int8", ActivationPrecision::Int8, ActivationPrecision::Int8 },
    { "default_split_int8_int8_prompt", ActivationPrecision::SplitInt8, ActivationPrecision::Int8 },
};

// One model at a time: switching shapes, activation precisions or pools unmaps the previous one and restarts
// the peak resident set, so the peak that a model's benchmarks report is its own.
std::shared_ptr<const QwenModel> qwenBenchLoad(
    const std::string& shape, const QwenBenchPrecisions& precisions, unsigned threads)
{
    static std::string loaded;
    static std::shared_ptr<const QwenModel> model;
    const std::string key = shape + "/" + precisions.name + "/" + std::to_string(threads) + " threads";
    if (model && loaded == key)
        return model;
    if (model) {
        model.reset();
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    model = QwenModel::load(
        qwenBenchModel(shape), qwenBenchPool(threads), precisions.decode, precisions.prompt);
    loaded = key;
    return model;
}

// The logits of the last of 64 prompt tokens, prefilled as the token iterators do.
std::vector<float> qwenBenchLogits(const QwenModel& model)
{
    auto caches = model.newCache();
    std::vector<KVCache*> pointers;
    for (auto& cache : caches)
        pointers.push_back(&cache);
    const auto prompt = qwenBenchPrompt(64);
    return prefillPrompt(model, std::span<const std::int32_t>(prompt), 512, pointers);
}

// The exact logits of the same prompt, computed once per shape by the float64 forward pass of
// tests/qwen_exact_logits.py and kept beside the model.
const std::vector<double>& qwenBenchExactLogits(const std::string& shape)
{
    static std::map<std::string, std::vector<double>> exact;
    auto& logits = exact[shape];
    if (!logits.empty())
        return logits;
    const auto folder = qwenBenchModel(shape);
    const auto file = folder / "exact-logits-64.f64";
    if (!std::filesystem::exists(file)) {
        const auto prompt = qwenBenchPrompt(64);
        const auto ids = folder / "exact-logits-64.ids";
        std::ofstream(ids, std::ios::binary)
            .write(reinterpret_cast<const char*>(prompt.data()), std::streamsize(prompt.size() * 4));
        const std::string command = std::string("/usr/bin/python3 ") + TESSARY_SOURCE_DIR
            + "/tests/qwen_exact_logits.py " + folder.string() + " " + ids.string() + " " + file.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("could not compute the exact logits: " + command);
    }
    std::ifstream in(file, std::ios::binary);
    logits.resize(std::size_t(std::filesystem::file_size(file) / sizeof(double)));
    in.read(reinterpret_cast<char*>(logits.data()), std::streamsize(logits.size() * sizeof(double)));
    return logits;
}

// rms(logits − exact) / rms(exact) for the last of 64 prompt tokens.
void qwenBenchRecordError(benchmark::State& state, const std::string& shape, const QwenModel& model)
{
    const auto logits = qwenBenchLogits(model);
    const auto& exact = qwenBenchExactLogits(shape);
    if (exact.size() != logits.size())
        throw std::runtime_error("the exact logits do not fit the model");
    double error = 0;
    double size = 0;
    for (std::size_t i = 0; i < logits.size(); ++i) {
        error += (logits[i] - exact[i]) * (logits[i] - exact[i]);
        size += exact[i] * exact[i];
    }
    state.counters["logit_rms_vs_exact"] = std::sqrt(error / size);
}

// The exact greedy continuation of the 64-token prompt (tests/qwen_exact_logits.py --greedy), computed once
// per shape and kept beside the model: its tokens, and each step's top-two gap and logit rms.
const nlohmann::json& qwenBenchExactGreedy(const std::string& shape)
{
    static std::map<std::string, nlohmann::json> exact;
    auto& greedy = exact[shape];
    if (!greedy.is_null())
        return greedy;
    const auto folder = qwenBenchModel(shape);
    const auto file = folder / "exact-greedy-64.json";
    if (!std::filesystem::exists(file)) {
        const auto prompt = qwenBenchPrompt(64);
        const auto ids = folder / "exact-greedy-64.ids";
        std::ofstream(ids, std::ios::binary)
            .write(reinterpret_cast<const char*>(prompt.data()), std::streamsize(prompt.size() * 4));
        const std::string command = std::string("/usr/bin/python3 ") + TESSARY_SOURCE_DIR
            + "/tests/qwen_exact_logits.py --greedy 30 " + folder.string() + " " + ids.string() + " "
            + file.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("could not compute the exact greedy tokens: " + command);
    }
    greedy = nlohmann::json::parse(std::ifstream(file));
    return greedy;
}

// Our greedy decisions along the exact continuation of the 64-token prompt, each step fed the exact token:
// "greedy_equal_of_30", the decisions equal before the first that differs (the tokens our own greedy
// continuation shares with the exact one); "decisions_equal_of_30", all equal decisions; and, over the
// logit rms of the exact step, "exact_gap_min_over_rms", the smallest top-two gap of the exact steps, and,
// if a decision differs, "widest_differing_gap_over_rms", the widest exact gap among those that differ: a
// flip at a gap well above the rms error above is a fault, one below it a near-tie.
void qwenBenchRecordGreedy(benchmark::State& state, const std::string& shape, const QwenModel& model)
{
    const auto& exact = qwenBenchExactGreedy(shape);
    const auto tokens = exact.at("tokens").get<std::vector<std::int32_t>>();
    const auto gaps = exact.at("gaps").get<std::vector<double>>();
    const auto rms = exact.at("rms").get<std::vector<double>>();
    auto caches = model.newCache();
    std::vector<KVCache*> pointers;
    for (auto& cache : caches)
        pointers.push_back(&cache);
    const auto prompt = qwenBenchPrompt(64);
    auto logits = prefillPrompt(model, std::span<const std::int32_t>(prompt), 512, pointers);
    std::size_t leading = 0;
    std::size_t equal = 0;
    double closest = gaps.front() / rms.front();
    double widestDiffering = -1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto token = std::int32_t(std::max_element(logits.begin(), logits.end()) - logits.begin());
        const double gap = gaps[i] / rms[i];
        closest = std::min(closest, gap);
        if (token == tokens[i]) {
            ++equal;
            leading += equal == i + 1;
        } else {
            widestDiffering = std::max(widestDiffering, gap);
        }
        if (i + 1 < tokens.size())
            logits = model.forward(std::span(&tokens[i], 1), pointers);
    }
    state.counters["greedy_equal_of_30"] = double(leading);
    state.counters["decisions_equal_of_30"] = double(equal);
    state.counters["exact_gap_min_over_rms"] = closest;
    if (widestDiffering >= 0)
        state.counters["widest_differing_gap_over_rms"] = widestDiffering;
}

double qwenBenchWeightBytes(const std::string& shape)
{
    double bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(qwenBenchModel(shape))) {
        if (entry.path().extension() == ".safetensors")
            bytes += double(entry.file_size());
    }
    return bytes;
}

// CPU seconds of every thread of the process so far: on a shared machine the work per token, which the
// wall-clock rate hides behind the other processes' load.
double qwenBenchProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The process's peak resident set in bytes (VmHWM).
double qwenBenchPeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kilobytes = 0;
        if (key == "VmHWM:" && status >> kilobytes)
            return kilobytes * 1024;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Decode tokens per second that reading every weight byte once per token at the streaming rate allows, per
// shape and thread count; recorded by qwenBenchStream, which runs before the decode benchmarks.
std::map<std::string, double>& qwenBenchBounds()
{
    static std::map<std::string, double> bounds;
    return bounds;
}

// Reads `lines` cache lines with 32-byte loads into two independent sums: a streaming read with next to no
// work per byte.
__attribute__((target("avx2"))) std::uint64_t qwenBenchReadLines(const std::byte* p, std::int64_t lines)
{
    __m256i first = _mm256_setzero_si256();
    __m256i second = _mm256_setzero_si256();
    for (std::int64_t line = 0; line < lines; ++line) {
        const auto* at = reinterpret_cast<const __m256i*>(p + line * 64);
        first = _mm256_add_epi64(first, _mm256_loadu_si256(at));
        second = _mm256_add_epi64(second, _mm256_loadu_si256(at + 1));
    }
    const __m256i sum = _mm256_add_epi64(first, second);
    return std::uint64_t(_mm256_extract_epi64(sum, 0) + _mm256_extract_epi64(sum, 3));
}

// Reads the model's weight files (the same mapped pages the model reads) on `threads` threads, 64 bytes per
// step: the memory bound of a decode step.
void qwenBenchStream(benchmark::State& state, const std::string& shape, unsigned threads)
{
    std::vector<MappedFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(qwenBenchModel(shape))) {
        if (entry.path().extension() == ".safetensors")
            files.emplace_back(entry.path());
    }
    if (!cpuHasAvx2()) {
        state.SkipWithError("the streaming read needs AVX2");
        return;
    }
    ThreadPool& pool = qwenBenchPool(threads);
    const auto readAll = [&] {
        double read = 0;
        for (const MappedFile& file : files) {
            const auto data = file.bytes();
            const auto lines = std::int64_t(data.size() / 64);
            pool.parallelFor(lines, 4096, [&](std::int64_t begin, std::int64_t end) {
                benchmark::DoNotOptimize(qwenBenchReadLines(data.data() + begin * 64, end - begin));
            });
            read += double(lines * 64);
        }
        return read;
    };
    // One pass before the clock starts maps every page, so the rate is that of memory, not of page faults.
    readAll();
    double bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        bytes += readAll();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double bound = bytes / qwenBenchWeightBytes(shape) / seconds;
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["bound_tokens_per_second"] = bound;
    qwenBenchBounds()[shape + "/" + std::to_string(threads)] = bound;
}

void qwenBenchDecode(benchmark::State& state, const std::string& shape, const QwenBenchPrecisions& precisions,
    unsigned threads)
{
    const auto model = qwenBenchLoad(shape, precisions, threads);
    const auto& c = model->config();
    std::int64_t positions = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QwenTokenIterator iterator(model, model->newCache(), qwenBenchPrompt(16), 512, std::nullopt);
        // The first token comes from the prefill's logits; each one after it costs one forward pass.
        benchmark::DoNotOptimize(iterator.next());
        const double before = qwenBenchProcessSeconds();
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        for (int i = 0; i < 32; ++i)
            benchmark::DoNotOptimize(iterator.next());
        cpuSeconds += qwenBenchProcessSeconds() - before;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        positions = iterator.caches().front().length();
    }
    state.SetItemsProcessed(state.iterations() * 32);
    const double kvBytes = double(c.layers * 2 * positions * c.kvHeads * c.headDim * 2);
    state.counters["tokens_per_second"]
        = benchmark::Counter(double(state.iterations() * 32), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_token"] = cpuSeconds * 1e3 / double(state.iterations() * 32);
    state.counters["rss_less_kv_over_weights"]
        = (qwenBenchPeakResident() - kvBytes) / qwenBenchWeightBytes(shape);
    const auto bound = qwenBenchBounds().find(shape + "/" + std::to_string(threads));
    if (bound != qwenBenchBounds().end())
        state.counters["of_bound"] = double(state.iterations() * 32) / wallSeconds / bound->second;
    qwenBenchRecordError(state, shape, *model);
    qwenBenchRecordGreedy(state, shape, *model);
}

// A 512-token prompt as the token iterators prefill it, its logits included.
void qwenBenchPrefill(benchmark::State& state, const std::string& shape,
    const QwenBenchPrecisions& precisions, unsigned threads)
{
    const auto model = qwenBenchLoad(shape, precisions, threads);
    const auto prompt = qwenBenchPrompt(512);
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto caches = model->newCache();
        std::vector<KVCache*> pointers;
        for (auto& cache : caches)
            pointers.push_back(&cache);
        const double before = qwenBenchProcessSeconds();
        state.ResumeTiming();
        benchmark::DoNotOptimize(prefillPrompt(*model, std::span<const std::int32_t>(prompt), 512, pointers));
        cpuSeconds += qwenBenchProcessSeconds() - before;
    }
    state.counters["cpu_ms_per_token"] = cpuSeconds * 1e3 / double(state.iterations() * 512);
    state.SetItemsProcessed(state.iterations() * 512);
    state.counters["prompt_tokens_per_second"]
        = benchmark::Counter(double(state.iterations() * 512), benchmark::Counter::kIsRate);
}

// Per shape: the streaming bound, then decode and prefill with f32, split int8 and int8 activations, and the
// default (split int8 for decoding, int8 for prompts), each at 2 and 6 threads, speed and error side by side.
void qwenBenchRegister(const std::string& shape, const std::string& name)
{
    for (const unsigned threads : { 2u, 6u }) {
        const std::string suffix = "/" + std::to_string(threads) + "_threads";
        benchmark::RegisterBenchmark(
            ("qwenBenchStream/" + name + suffix).c_str(), qwenBenchStream, shape, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const auto* kind : { "decode", "prefill" }) {
        for (const auto& precisions : qwenBenchChoices) {
            for (const unsigned threads : { 2u, 6u }) {
                const std::string label
                    = std::string(kind == std::string("decode") ? "qwenBenchDecode/" : "qwenBenchPrefill/")
                    + name + "_" + precisions.name + "/" + std::to_string(threads) + "_threads";
                benchmark::RegisterBenchmark(label.c_str(),
                    kind == std::string("decode") ? qwenBenchDecode : qwenBenchPrefill, shape, precisions,
                    threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qwenBenchRegister("1.7b", "qwen3_1_7b");
    qwenBenchRegister("1.7b-8bit", "qwen3_1_7b_8bit");
    qwenBenchRegister("1.7b-bf16", "qwen3_1_7b_bf16");
    qwenBenchRegister("4b", "qwen3_4b");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
