// The speech worker's recognisers on the same audio: a Parakeet TDT 0.6B-shaped Q8_0 model with random
// weights against pocketsphinx on the system's English model, for 10 s and 60 s takes, and Parakeet alone on
// the longest take the recorder allows, 600 s, whose "peakMB" is the process's peak resident memory. The
// "xRealTime" counter is audio seconds per second of recognition, "cpuS" the CPU seconds of all threads per
// take (what a take costs when the machine is shared). Parakeet's load also reports the time to ready (load
// and the worker's warm-up probe) and the process's resident memory against the model file's size.
//
// The model is TESSARY_PARAKEET_BENCH_MODEL when set; otherwise it is written beside this program (on the
// build volume, about 700 MB) by ParakeetWorkerModel.py and deleted at exit.
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Worker/ParakeetRecogniser.h"
#include "Worker/PocketsphinxRecogniser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using tessary::worker::ParakeetRecogniser;
using tessary::worker::PocketsphinxRecogniser;

constexpr std::size_t benchProbeSamples = 4'800;

// A field of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak so far), as megabytes.
double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024.0;
    }
    return 0.0;
}

double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

// CPU seconds of all the process's threads so far: on a shared machine, the work a take costs.
double processCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class BenchModel {
public:
    static BenchModel& instance()
    {
        static BenchModel model;
        return model;
    }
    ~BenchModel()
    {
        if (generated_)
            std::filesystem::remove(path_);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    BenchModel()
    {
        if (const char* given = std::getenv("TESSARY_PARAKEET_BENCH_MODEL")) {
            path_ = given;
            return;
        }
        path_ = std::filesystem::read_symlink("/proc/self/exe").parent_path()
            / ("parakeet-bench-" + std::to_string(::getpid()) + ".gguf");
        const std::string command = std::string("/usr/bin/python3 ") + TESSARY_SOURCE_DIR
            + "/bench/ParakeetWorkerModel.py " + TESSARY_SOURCE_DIR + " " + path_.string();
        generated_ = std::system(command.c_str()) == 0;
        if (!generated_)
            throw std::runtime_error("ParakeetWorkerModel.py failed");
    }

    std::filesystem::path path_;
    bool generated_ = false;
};

// Tones under a slow envelope with a little noise: the same for both recognisers.
std::vector<float> benchAudio(std::int64_t seconds)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    std::vector<float> samples(std::size_t(seconds * 16'000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16'000.0;
        const double tone = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 940 * t);
        samples[i] = float(tone * (0.5 + 0.5 * std::sin(2 * M_PI * 1.3 * t))) + noise(random);
    }
    return samples;
}

std::unique_ptr<ParakeetRecogniser>& parakeet()
{
    static std::unique_ptr<ParakeetRecogniser> recogniser;
    return recogniser;
}

void parakeetTimeToReady(benchmark::State& state)
{
    const double before = residentMegabytes();
    for (auto _ : state) {
        parakeet().reset();
        parakeet() = std::make_unique<ParakeetRecogniser>(BenchModel::instance().path());
        benchmark::DoNotOptimize(parakeet()->recognise(std::vector<float>(benchProbeSamples, 0.0f)));
    }
    const double fileMegabytes
        = double(std::filesystem::file_size(BenchModel::instance().path())) / (1 << 20);
    state.counters["fileMB"] = fileMegabytes;
    state.counters["residentMB"] = residentMegabytes() - before;
}

void parakeetTranscription(benchmark::State& state)
{
    if (!parakeet())
        parakeet() = std::make_unique<ParakeetRecogniser>(BenchModel::instance().path());
    const auto samples = benchAudio(state.range(0));
    const double cpuBefore = processCpuSeconds();
    std::string text;
    for (auto _ : state)
        benchmark::DoNotOptimize(text = parakeet()->recognise(samples));
    // Each piece of the random model is one word: the decoding's share grows with their count.
    state.counters["words"] = double(std::count(text.begin(), text.end(), ' ') + !text.empty());
    state.counters["cpuS"]
        = benchmark::Counter(processCpuSeconds() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["xRealTime"]
        = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["residentMB"] = residentMegabytes();
    // The process's peak so far, the mapped model's pages included: the longest take run sets it.
    state.counters["peakMB"] = statusMegabytes("VmHWM:");
    state.counters["fileMB"] = double(std::filesystem::file_size(BenchModel::instance().path())) / (1 << 20);
}

void pocketsphinxTranscription(benchmark::State& state)
{
    const auto root = tessary::platform::SpeechModelDescriptor::defaultSystemRoot();
    PocketsphinxRecogniser recogniser(tessary::platform::SpeechModelDescriptor::systemEnglish(root));
    const auto samples = benchAudio(state.range(0));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(recogniser.recognise(samples));
    state.counters["cpuS"]
        = benchmark::Counter(processCpuSeconds() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["xRealTime"]
        = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(parakeetTimeToReady)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(parakeetTranscription)
    ->Arg(10)
    ->Arg(60)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(pocketsphinxTranscription)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_MAIN();
