// Inference kernels against the machine's own limits, measured in the same run: quantised matrix × vector
// against the bandwidth of a plain streaming read (decoding cannot beat reading the weights once), and the
// f32 matrix product against OpenBLAS called directly. Each kernel reports "of_limit", its fraction of the
// limit.
#include "Inference/HalfFloat.h"
#include "Inference/KernelTable.h"
#include "Inference/MatrixProducts.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cblas.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace tessary::inference;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t gemmM = 1024;
constexpr std::int64_t gemmK = 4096;
constexpr std::int64_t gemmN = 256;

std::vector<std::byte> randomBytes(std::size_t size)
{
    std::vector<std::byte> bytes(size);
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = random();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

std::vector<float> randomFloats(std::size_t count)
{
    std::vector<float> values(count);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (float& v : values)
        v = uniform(random);
    return values;
}

// A Q8_0 matrix of random codes with one valid f16 scale per block.
struct Q8Matrix {
    Q8Matrix(std::int64_t rows, std::int64_t cols)
        : bytes(randomBytes(std::size_t(rows * cols / q8BlockValues * q8BlockBytes)))
        , tensor(ElementType::Q8_0, { rows, cols }, bytes.data())
    {
        const std::uint16_t scale = floatToHalf(0.01f);
        for (std::size_t b = 0; b < bytes.size(); b += q8BlockBytes)
            std::memcpy(bytes.data() + b, &scale, 2);
    }
    std::vector<std::byte> bytes;
    Tensor tensor;
};

// A 4-bit affine matrix (groups of 64, f16 scales and biases).
struct Affine4Matrix {
    Affine4Matrix(std::int64_t rows, std::int64_t cols)
        : codes(randomBytes(std::size_t(rows * cols / 2)))
        , scales(std::size_t(rows * cols / 64), floatToHalf(0.01f))
        , biases(std::size_t(rows * cols / 64), floatToHalf(-0.08f))
        , tensor(Tensor::affine(Tensor(ElementType::U32, { rows, cols / 8 }, codes.data()),
              Tensor(
                  ElementType::F16, { rows, cols / 64 }, reinterpret_cast<const std::byte*>(scales.data())),
              Tensor(
                  ElementType::F16, { rows, cols / 64 }, reinterpret_cast<const std::byte*>(biases.data())),
              4, 64))
    {
    }
    std::int64_t bytes() const { return std::int64_t(codes.size() + 2 * scales.size() * 2); }
    std::vector<std::byte> codes;
    std::vector<std::uint16_t> scales;
    std::vector<std::uint16_t> biases;
    Tensor tensor;
};

// Reads `bytes` once over the pool, the way the matrix kernels split their rows; returns bytes per second.
double streamOnce(const std::vector<float>& buffer, ThreadPool& pool)
{
    const std::int64_t rows = 4096;
    const std::int64_t perRow = std::int64_t(buffer.size()) / rows;
    std::vector<float> sums(rows);
    const auto start = Clock::now();
    pool.parallelFor(rows, 16, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t r = begin; r < end; ++r) {
            const float* row = buffer.data() + r * perRow;
            sums[std::size_t(r)] = dispatchedKernels().dot(row, row, perRow);
        }
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(sums.data());
    return double(buffer.size() * sizeof(float)) / seconds;
}

double bestOf(int runs, const std::function<double()>& measure)
{
    double best = 0.0;
    for (int i = 0; i < runs; ++i)
        best = std::max(best, measure());
    return best;
}

struct Limits {
    double streamBytesPerSecond = 0.0;
    double blasFlopsPerSecond = 0.0;
};

Limits measureLimits(ThreadPool& pool)
{
    Limits limits;
    const std::vector<float> buffer = randomFloats(std::size_t(64) << 20);
    limits.streamBytesPerSecond = bestOf(10, [&] { return streamOnce(buffer, pool); });
    const auto a = randomFloats(std::size_t(gemmM * gemmK));
    const auto b = randomFloats(std::size_t(gemmK * gemmN));
    std::vector<float> c(std::size_t(gemmM * gemmN));
    limits.blasFlopsPerSecond = bestOf(10, [&] {
        const auto start = Clock::now();
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(gemmM), int(gemmN), int(gemmK), 1.0f,
            a.data(), int(gemmK), b.data(), int(gemmN), 0.0f, c.data(), int(gemmN));
        return 2.0 * gemmM * gemmN * gemmK / std::chrono::duration<double>(Clock::now() - start).count();
    });
    return limits;
}

// Runs `body` for the benchmark's iterations and reports its rate of `work` units and that rate's fraction
// of `limit`.
void measureAgainst(benchmark::State& state, double work, double limit, const std::function<void()>& body)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double rate = work * double(state.iterations()) / seconds;
    state.counters["rate"] = rate;
    state.counters["limit"] = limit;
    state.counters["of_limit"] = rate / limit;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ThreadPool& pool = ThreadPool::shared();
    const Limits limits = measureLimits(pool);
    std::printf("kernels: %s, threads: %u\n", dispatchedKernels().name, pool.size());
    std::printf("limit: streaming read %.2f GB/s; OpenBLAS sgemm %lldx%lld by %lldx%lld %.1f GFLOP/s\n",
        limits.streamBytesPerSecond / 1e9, (long long)gemmM, (long long)gemmK, (long long)gemmK,
        (long long)gemmN, limits.blasFlopsPerSecond / 1e9);

    static const Q8Matrix q8(8192, 8192);
    static const Affine4Matrix affine4(8192, 16384);
    static const std::vector<float> x = randomFloats(16384);
    static std::vector<float> y(8192 * 16);
    static const std::vector<float> batch = randomFloats(16 * 8192);

    benchmark::RegisterBenchmark("StreamingRead/64MiB", [&](benchmark::State& state) {
        static const std::vector<float> buffer = randomFloats(std::size_t(16) << 20);
        measureAgainst(state, double(buffer.size() * 4), limits.streamBytesPerSecond,
            [&] { benchmark::DoNotOptimize(streamOnce(buffer, pool)); });
    })->UseRealTime();
    benchmark::RegisterBenchmark("MatVec/Q8_0/8192x8192", [&](benchmark::State& state) {
        measureAgainst(state, double(q8.bytes.size()), limits.streamBytesPerSecond,
            [&] { matVec(q8.tensor, x.data(), y.data(), pool); });
    })->UseRealTime();
    benchmark::RegisterBenchmark("MatVec/Affine4/8192x16384", [&](benchmark::State& state) {
        measureAgainst(state, double(affine4.bytes()), limits.streamBytesPerSecond,
            [&] { matVec(affine4.tensor, x.data(), y.data(), pool); });
    })->UseRealTime();
    benchmark::RegisterBenchmark("MatMul/Q8_0/8192x8192/16rows", [&](benchmark::State& state) {
        measureAgainst(state, double(q8.bytes.size()), limits.streamBytesPerSecond,
            [&] { matMul(q8.tensor, batch.data(), 16, y.data(), pool); });
    })->UseRealTime();
    benchmark::RegisterBenchmark("MatMul/F32/1024x4096x256", [&](benchmark::State& state) {
        static const auto activations = randomFloats(std::size_t(gemmM * gemmK));
        static const auto weights = randomFloats(std::size_t(gemmN * gemmK));
        static std::vector<float> out(std::size_t(gemmM * gemmN));
        const Tensor w(
            ElementType::F32, { gemmN, gemmK }, reinterpret_cast<const std::byte*>(weights.data()));
        measureAgainst(state, 2.0 * gemmM * gemmN * gemmK, limits.blasFlopsPerSecond,
            [&] { matMul(w, activations.data(), gemmM, out.data(), pool); });
    })->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
