// The speech worker's recognisers on the same audio: a Parakeet TDT 0.6B-shaped Q8_0 model with random
// weights against pocketsphinx on the system's English model, for 10 s and 60 s takes, and Parakeet alone on
// the longest take the recorder allows, 600 s, whose "peakMB" is the process's peak resident memory; and
// Parakeet's cost by the take's length (10 s, 60 s, 300 s) per audio second, "wallPerAudioS" and
// "cpuPerAudioS", on as many threads as the process may run on ("poolThreads": pin it with taskset; bench/
// parakeet-lengths runs two builds side by side at 2 and 6 threads); and
// Parakeet's activation precisions side by side, speed and logit error. The
// "xRealTime" counter is audio seconds per second of recognition, "cpuS" the CPU seconds of all threads per
// take (what a take costs when the machine is shared). Parakeet's load also reports the time to ready (load
// and the worker's warm-up probe) and the process's resident memory against the model file's size.
//
// The model is TESSARY_PARAKEET_BENCH_MODEL when set; otherwise it is written beside this program (on the
// build volume, about 700 MB) by ParakeetWorkerModel.py and deleted at exit.
#include "Inference/GGUFFile.h"
#include "Inference/MatrixProducts.h"
#include "Inference/ParakeetModel.h"
#include "Inference/ThreadPool.h"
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

// One take of each length per iteration, wall and CPU seconds per audio second: a take's cost should grow
// with its length, not faster.
void parakeetLength(benchmark::State& state)
{
    if (!parakeet()) {
        parakeet() = std::make_unique<ParakeetRecogniser>(BenchModel::instance().path());
        benchmark::DoNotOptimize(parakeet()->recognise(std::vector<float>(benchProbeSamples, 0.0f)));
    }
    const auto samples = benchAudio(state.range(0));
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(parakeet()->recognise(samples));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    const double audio = double(state.range(0)) * double(state.iterations());
    state.counters["wallPerAudioS"] = wall.count() / audio;
    state.counters["cpuPerAudioS"] = (processCpuSeconds() - cpuBefore) / audio;
    state.counters["poolThreads"] = double(tessary::inference::ThreadPool::shared().size());
}

// The products of the decoding in float64 on the weights as the file holds them: the prediction network's
// start state and the joint's logits for one encoder step.
class DecodeReference {
public:
    explicit DecodeReference(const std::filesystem::path& path)
        : file_(tessary::inference::GGUFFile::open(path))
    {
    }

    std::vector<double> logits(const float* encoded) const
    {
        std::vector<double> input(640, 0.0);
        for (int layer = 0; layer < 2; ++layer) {
            const std::string suffix = "_l" + std::to_string(layer);
            const auto gates = affine("decoder.prediction.dec_rnn.lstm.weight_ih" + suffix,
                "decoder.prediction.dec_rnn.lstm.bias_ih" + suffix, input);
            const auto recurrent = bias("decoder.prediction.dec_rnn.lstm.bias_hh" + suffix, gates.size());
            const std::size_t width = input.size();
            const auto sigmoid = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
            for (std::size_t i = 0; i < width; ++i) {
                const auto gate
                    = [&](std::size_t g) { return gates[g * width + i] + recurrent[g * width + i]; };
                const double cell = sigmoid(gate(0)) * std::tanh(gate(2));
                input[i] = sigmoid(gate(3)) * std::tanh(cell);
            }
        }
        const std::vector<double> step(encoded, encoded + 1024);
        auto hidden = affine("joint.enc.weight", "joint.enc.bias", step);
        const auto prediction = affine("joint.pred.weight", "joint.pred.bias", input);
        for (std::size_t i = 0; i < hidden.size(); ++i)
            hidden[i] = std::max(0.0, hidden[i] + prediction[i]);
        return affine("joint.joint_net.2.weight", "joint.joint_net.2.bias", hidden);
    }

private:
    std::vector<double> bias(const std::string& name, std::size_t size) const
    {
        std::vector<double> values(size, 0.0);
        const auto found = file_.tensors().find(name);
        if (found != file_.tensors().end())
            std::copy_n(found->second.floats(), size, values.begin());
        return values;
    }
    std::vector<double> affine(
        const std::string& weightName, const std::string& biasName, const std::vector<double>& x) const
    {
        const auto& w = file_.tensor(weightName);
        std::vector<double> y = bias(biasName, std::size_t(w.rows()));
        std::vector<float> row(std::size_t(w.cols()));
        for (std::int64_t r = 0; r < w.rows(); ++r) {
            tessary::inference::dequantizeRow(w, r, row.data());
            for (std::size_t k = 0; k < row.size(); ++k)
                y[std::size_t(r)] += double(row[k]) * x[k];
        }
        return y;
    }

    tessary::inference::GGUFFile file_;
};

// rms(a − reference) / rms(reference).
double relativeRmsError(const std::vector<float>& a, const std::vector<double>& reference)
{
    double error = 0.0;
    double size = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        error += (double(a[i]) - reference[i]) * (double(a[i]) - reference[i]);
        size += reference[i] * reference[i];
    }
    return std::sqrt(error / size);
}

// Each activation precision of the products of quantised weights (f32, the default; int8; split int8): the
// speed of a 10 s take, whose decoding multiplies one row at a time, and the rms error of the first step's
// joint logits against the float64 reference of the same products ("logitRmsError", relative to the logits'
// rms), and of the encoder's output for a 1 s take against f32 activations' ("encoderRmsVsF32_1s").
void parakeetActivationPrecision(benchmark::State& state)
{
    using tessary::inference::ActivationPrecision;
    constexpr ActivationPrecision precisions[]
        = { ActivationPrecision::Float, ActivationPrecision::Int8, ActivationPrecision::SplitInt8 };
    constexpr const char* labels[]
        = { "f32 activations (default)", "int8 activations", "split int8 activations" };
    const auto precision = precisions[state.range(0)];
    const auto model = tessary::inference::ParakeetModel::open(
        BenchModel::instance().path(), tessary::inference::ThreadPool::shared(), precision);
    const auto samples = benchAudio(10);
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->transcribe(samples));
    state.counters["cpuS"]
        = benchmark::Counter(processCpuSeconds() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["xRealTime"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);

    auto& pool = model->pool();
    const auto encoded = model->encode(model->features(samples));
    const auto projected = model->joint().projectEncoder(encoded.data(), 1, pool);
    const auto start = model->prediction().start(pool);
    const auto prediction = model->joint().projectPrediction(start.output.data(), pool);
    std::vector<float> logits(std::size_t(model->joint().outputs()));
    model->joint().logits(projected.data(), prediction.data(), logits.data(), pool);
    state.counters["logitRmsError"]
        = relativeRmsError(logits, DecodeReference(BenchModel::instance().path()).logits(encoded.data()));
    // The encoder of a take under 1.28 s multiplies few rows, which a precision other than f32 rounds as it
    // does the decoding's: its output for a 1 s take against that of f32 activations.
    const auto shortTake = benchAudio(1);
    const auto f32Model = tessary::inference::ParakeetModel::open(
        BenchModel::instance().path(), tessary::inference::ThreadPool::shared(), ActivationPrecision::Float);
    const auto f32Encoded = f32Model->encode(f32Model->features(shortTake));
    state.counters["encoderRmsVsF32_1s"] = relativeRmsError(
        model->encode(model->features(shortTake)), std::vector<double>(f32Encoded.begin(), f32Encoded.end()));
    state.SetLabel(labels[state.range(0)]);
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
BENCHMARK(parakeetLength)
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(parakeetActivationPrecision)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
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
