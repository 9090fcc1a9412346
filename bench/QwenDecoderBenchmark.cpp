// The Qwen3 decoder on random models of the real shapes (tests/make_tiny_qwen.py --shape, 4-bit, groups of
// 64, BF16 scales): greedy decode speed after a short prompt, a 512-token prefill, the CPU time of all
// threads per token (the work itself, which a shared machine's load does not change), and the peak resident
// memory less the key-value cache against the size of the weight files, each with f32 activations and with
// int8 activations (the default) and their logit error. The models are written once into
// TESSARY_QWEN_BENCH_DIR (default: the system's temporary folder) and kept there.
#include "Inference/ActivationPrecision.h"
#include "Inference/KVCache.h"
#include "Inference/QwenModel.h"
#include "Inference/QwenTokenIterator.h"
#include "Inference/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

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

// One model at a time: switching shapes or activation precisions unmaps the previous one and restarts the
// peak resident set, so the peak that a model's benchmarks report is its own.
std::shared_ptr<const QwenModel> qwenBenchLoad(const std::string& shape, ActivationPrecision precision)
{
    static std::string loaded;
    static std::shared_ptr<const QwenModel> model;
    const std::string key = shape + (precision == ActivationPrecision::Int8 ? "/int8" : "/f32");
    if (model && loaded == key)
        return model;
    if (model) {
        model.reset();
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    model = QwenModel::load(qwenBenchModel(shape), ThreadPool::shared(), precision);
    loaded = key;
    return model;
}

// The logits of the last of 64 prompt tokens; the f32-activation model's, per shape, kept for comparison.
std::vector<float> qwenBenchLogits(const QwenModel& model)
{
    auto caches = model.newCache();
    std::vector<KVCache*> pointers;
    for (auto& cache : caches)
        pointers.push_back(&cache);
    return model.forward(qwenBenchPrompt(64), pointers);
}

// rms(logits − the f32-activation model's) / rms(the f32-activation model's): f32 activations match the
// exact products up to f32 rounding (the kernel tests show it against numpy for every weight type), so this
// is the error that int8 activations add. Registered after the f32 run of the same shape, which records its
// logits.
void qwenBenchRecordError(
    benchmark::State& state, const std::string& shape, const QwenModel& model, ActivationPrecision precision)
{
    static std::map<std::string, std::vector<float>> f32Logits;
    const auto logits = qwenBenchLogits(model);
    if (precision == ActivationPrecision::Float)
        f32Logits[shape] = logits;
    const auto reference = f32Logits.find(shape);
    if (reference == f32Logits.end())
        return;
    double error = 0;
    double size = 0;
    for (std::size_t i = 0; i < logits.size(); ++i) {
        const double expected = reference->second[i];
        error += (logits[i] - expected) * (logits[i] - expected);
        size += expected * expected;
    }
    state.counters["logitRmsVsF32"] = std::sqrt(error / size);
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

void qwenBenchDecode(benchmark::State& state, const std::string& shape, ActivationPrecision precision)
{
    const auto model = qwenBenchLoad(shape, precision);
    const auto& c = model->config();
    std::int64_t positions = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QwenTokenIterator iterator(model, model->newCache(), qwenBenchPrompt(16), 512, std::nullopt);
        // The first token comes from the prefill's logits; each one after it costs one forward pass.
        benchmark::DoNotOptimize(iterator.next());
        const double before = qwenBenchProcessSeconds();
        state.ResumeTiming();
        for (int i = 0; i < 32; ++i)
            benchmark::DoNotOptimize(iterator.next());
        cpuSeconds += qwenBenchProcessSeconds() - before;
        positions = iterator.caches().front().length();
    }
    state.SetItemsProcessed(state.iterations() * 32);
    const double kvBytes = double(c.layers * 2 * positions * c.kvHeads * c.headDim * 2);
    state.counters["tokens_per_second"]
        = benchmark::Counter(double(state.iterations() * 32), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_token"] = cpuSeconds * 1e3 / double(state.iterations() * 32);
    state.counters["rss_less_kv_over_weights"]
        = (qwenBenchPeakResident() - kvBytes) / qwenBenchWeightBytes(shape);
    qwenBenchRecordError(state, shape, *model, precision);
}

void qwenBenchPrefill(benchmark::State& state, const std::string& shape, ActivationPrecision precision)
{
    const auto model = qwenBenchLoad(shape, precision);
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
        benchmark::DoNotOptimize(model->forward(prompt, pointers));
        cpuSeconds += qwenBenchProcessSeconds() - before;
    }
    state.counters["cpu_ms_per_token"] = cpuSeconds * 1e3 / double(state.iterations() * 512);
    state.SetItemsProcessed(state.iterations() * 512);
    state.counters["prompt_tokens_per_second"]
        = benchmark::Counter(double(state.iterations() * 512), benchmark::Counter::kIsRate);
}

// Each shape with f32 activations and then int8 activations (the default), speed and error side by side.
BENCHMARK_CAPTURE(qwenBenchDecode, qwen3_1_7b_f32, std::string("1.7b"), ActivationPrecision::Float)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchDecode, qwen3_1_7b_int8, std::string("1.7b"), ActivationPrecision::Int8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchPrefill, qwen3_1_7b_f32, std::string("1.7b"), ActivationPrecision::Float)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchPrefill, qwen3_1_7b_int8, std::string("1.7b"), ActivationPrecision::Int8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchDecode, qwen3_4b_f32, std::string("4b"), ActivationPrecision::Float)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchDecode, qwen3_4b_int8, std::string("4b"), ActivationPrecision::Int8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchPrefill, qwen3_4b_f32, std::string("4b"), ActivationPrecision::Float)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(qwenBenchPrefill, qwen3_4b_int8, std::string("4b"), ActivationPrecision::Int8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
