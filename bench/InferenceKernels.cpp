// Inference kernels against the machine's own limits, measured in the same run and in the same way: quantised
// matrix × vector against the bandwidth of a plain streaming read (decoding cannot beat reading the weights
// once), and the f32 matrix product against OpenBLAS called directly. Every iteration runs the kernel and
// then its limit, each timed on its own, so that both meet the same load of a shared machine; "rate" is the
// kernel's, "limit" the limit's, "of_limit" their ratio, each the mean over the iterations.
//
// Fair to the streaming read: the read and the quantised kernels go over the same bytes (one buffer of four
// times the last-level cache, at least 256 MiB, viewed as a Q8_0 matrix and as the codes of a 4-bit matrix)
// and are split into chunks the same way by the same pool of one thread per core.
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
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <random>
#include <unistd.h>
#include <vector>

using namespace tessary::inference;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t gemmM = 1024;
constexpr std::int64_t gemmK = 4096;
constexpr std::int64_t gemmN = 256;
constexpr std::int64_t matrixCols = 4096;
constexpr std::int64_t affineGroup = 64;
constexpr std::int64_t rowGrain = 16;

std::int64_t workingSetBytes()
{
    const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::max<std::int64_t>(std::int64_t(256) << 20, 4 * std::int64_t(std::max(0L, cache)));
}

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

// The bytes every bandwidth figure reads: random codes, with one valid f16 scale at the head of each Q8_0
// block (the 4-bit view takes those two bytes as codes like any others).
struct WeightBytes {
    explicit WeightBytes(std::int64_t size)
        : q8Rows(size / (matrixCols / q8BlockValues * q8BlockBytes))
        , bytes(randomBytes(std::size_t(q8Rows * matrixCols / q8BlockValues * q8BlockBytes)))
        , affineRows(std::int64_t(bytes.size()) / (matrixCols / 2))
        , scales(std::size_t(affineRows * matrixCols / affineGroup), floatToHalf(0.01f))
        , biases(scales.size(), floatToHalf(-0.08f))
        , q8(ElementType::Q8_0, { q8Rows, matrixCols }, bytes.data())
        , affine4(Tensor::affine(Tensor(ElementType::U32, { affineRows, matrixCols / 8 }, bytes.data()),
              Tensor(ElementType::F16, { affineRows, matrixCols / affineGroup },
                  reinterpret_cast<const std::byte*>(scales.data())),
              Tensor(ElementType::F16, { affineRows, matrixCols / affineGroup },
                  reinterpret_cast<const std::byte*>(biases.data())),
              4, affineGroup))
    {
        const std::uint16_t scale = floatToHalf(0.01f);
        for (std::size_t b = 0; b < bytes.size(); b += q8BlockBytes)
            std::memcpy(bytes.data() + b, &scale, 2);
    }
    std::int64_t affineBytes() const { return affineRows * matrixCols / 2 + std::int64_t(4 * scales.size()); }

    std::int64_t q8Rows;
    std::vector<std::byte> bytes;
    std::int64_t affineRows;
    std::vector<std::uint16_t> scales;
    std::vector<std::uint16_t> biases;
    Tensor q8;
    Tensor affine4;
};

// Reads every byte once over the pool, in as many pieces as the Q8_0 view has rows, so the pool splits the
// read into the same chunks as the matrix kernels. Four independent sums keep the loads in flight, and like
// the kernels the read asks for the line one 4 KiB page ahead, where the hardware prefetcher stops.
void streamOnce(const std::vector<std::byte>& bytes, std::int64_t pieces, ThreadPool& pool)
{
    const std::int64_t words = std::int64_t(bytes.size() / 8) / pieces;
    const auto* data = reinterpret_cast<const std::uint64_t*>(bytes.data());
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(pieces));
    pool.parallelFor(pieces, rowGrain, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t p = begin; p < end; ++p) {
            const std::uint64_t* piece = data + p * words;
            std::uint64_t sum[4] = {};
            for (std::int64_t i = 0; i + 8 <= words; i += 8) {
                _mm_prefetch(reinterpret_cast<const char*>(piece + i + 512), _MM_HINT_T0);
                for (int lane = 0; lane < 8; ++lane)
                    sum[lane % 4] += piece[i + lane];
            }
            sums[std::size_t(p)] = sum[0] + sum[1] + sum[2] + sum[3];
        }
    });
    benchmark::DoNotOptimize(sums.data());
}

// Runs `body` and then `limit` in every iteration, each timed on its own, so both see the same load on a
// shared machine; reports the rate of `work` units per second of each and their ratio "of_limit". The
// benchmark's time is that of `body` alone.
void measureAgainst(benchmark::State& state, double work, const std::function<void()>& body, double limitWork,
    const std::function<void()>& limit)
{
    double seconds = 0.0;
    double limitSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        const auto middle = Clock::now();
        limit();
        const double bodySeconds = std::chrono::duration<double>(middle - start).count();
        seconds += bodySeconds;
        limitSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        state.SetIterationTime(bodySeconds);
    }
    const double iterations = double(state.iterations());
    const double rate = work * iterations / seconds;
    const double limitRate = limitWork * iterations / limitSeconds;
    state.counters["rate"] = rate;
    state.counters["limit"] = limitRate;
    state.counters["of_limit"] = rate / limitRate;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ThreadPool& pool = ThreadPool::shared();
    static const WeightBytes weights(workingSetBytes());
    std::printf(
        "kernels: %s, threads: %u (pool and OpenBLAS), working set %.0f MiB (last-level cache %.0f MiB)\n",
        dispatchedKernels().name, pool.size(), double(weights.bytes.size()) / (1 << 20),
        double(sysconf(_SC_LEVEL3_CACHE_SIZE)) / (1 << 20));

    static const std::vector<float> x = randomFloats(matrixCols);
    static std::vector<float> y(std::size_t(std::max(weights.q8Rows, weights.affineRows) * 16));
    static const std::vector<float> batch = randomFloats(16 * matrixCols);
    static const auto gemmA = randomFloats(std::size_t(gemmM * gemmK));
    static const auto gemmB = randomFloats(std::size_t(gemmK * gemmN));
    static const auto gemmWeights = randomFloats(std::size_t(gemmN * gemmK));
    static std::vector<float> gemmC(std::size_t(gemmM * gemmN));
    static const double streamBytes = double(weights.bytes.size());
    const auto stream = [] { streamOnce(weights.bytes, weights.q8Rows, ThreadPool::shared()); };
    const auto blas = [] {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(gemmM), int(gemmN), int(gemmK), 1.0f,
            gemmA.data(), int(gemmK), gemmB.data(), int(gemmN), 0.0f, gemmC.data(), int(gemmN));
    };

    benchmark::RegisterBenchmark("MatVec/Q8_0/4096cols", [=](benchmark::State& state) {
        measureAgainst(
            state, double(weights.bytes.size()),
            [] { matVec(weights.q8, x.data(), y.data(), ThreadPool::shared()); }, streamBytes, stream);
    })->UseManualTime();
    benchmark::RegisterBenchmark("MatVec/Affine4/4096cols", [=](benchmark::State& state) {
        measureAgainst(
            state, double(weights.affineBytes()),
            [] { matVec(weights.affine4, x.data(), y.data(), ThreadPool::shared()); }, streamBytes, stream);
    })->UseManualTime();
    benchmark::RegisterBenchmark("MatMul/Q8_0/4096cols/16rows", [=](benchmark::State& state) {
        measureAgainst(
            state, double(weights.bytes.size()),
            [] { matMul(weights.q8, batch.data(), 16, y.data(), ThreadPool::shared()); }, streamBytes,
            stream);
    })->UseManualTime();
    benchmark::RegisterBenchmark("MatMul/F32/1024x4096x256", [=](benchmark::State& state) {
        const Tensor w(
            ElementType::F32, { gemmN, gemmK }, reinterpret_cast<const std::byte*>(gemmWeights.data()));
        const double flops = 2.0 * gemmM * gemmN * gemmK;
        measureAgainst(
            state, flops, [&] { matMul(w, gemmA.data(), gemmM, gemmC.data(), ThreadPool::shared()); }, flops,
            blas);
    })->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
