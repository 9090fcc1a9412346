#include "Inference/KernelTable.h"
#include "Inference/ParakeetRelativeAttention.h"
#include "Inference/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tessary::inference {
namespace {

constexpr std::int64_t attentionHeads = 2;
constexpr std::int64_t attentionHeadSize = 8;
constexpr std::int64_t attentionWidth = attentionHeads * attentionHeadSize;

// Random inputs of one attention over `length` steps, with positions for every distance.
struct AttentionCase {
    std::vector<float> q, k, v, positions, contentBias, positionBias;

    explicit AttentionCase(std::int64_t length)
    {
        std::mt19937 random { std::uint32_t(length) };
        // Scores of a few units, so the softmax weights spread over many keys and reach both far ends.
        std::uniform_real_distribution<float> uniform(-1.5f, 1.5f);
        const auto values = [&](std::int64_t count) {
            std::vector<float> out(static_cast<std::size_t>(count));
            for (float& value : out)
                value = uniform(random);
            return out;
        };
        q = values(length * attentionWidth);
        k = values(length * attentionWidth);
        v = values(length * attentionWidth);
        positions = values((2 * length - 1) * attentionWidth);
        contentBias = values(attentionWidth);
        positionBias = values(attentionWidth);
    }

    // The attention as written, in doubles: every query's full row of scores, one softmax over it.
    std::vector<double> plainAttention(std::int64_t length) const
    {
        std::vector<double> out(static_cast<std::size_t>(length * attentionWidth));
        std::vector<double> scores(static_cast<std::size_t>(length));
        const double scale = 1.0 / std::sqrt(double(attentionHeadSize));
        for (std::int64_t h = 0; h < attentionWidth; h += attentionHeadSize)
            for (std::int64_t i = 0; i < length; ++i) {
                for (std::int64_t j = 0; j < length; ++j) {
                    const std::int64_t row = length - 1 - i + j;
                    double score = 0.0;
                    for (std::int64_t c = h; c < h + attentionHeadSize; ++c) {
                        const double query = q[std::size_t(i * attentionWidth + c)];
                        score
                            += (query + contentBias[std::size_t(c)]) * k[std::size_t(j * attentionWidth + c)]
                            + (query + positionBias[std::size_t(c)])
                                * positions[std::size_t(row * attentionWidth + c)];
                    }
                    scores[std::size_t(j)] = score * scale;
                }
                const double top = *std::max_element(scores.begin(), scores.end());
                double sum = 0.0;
                for (double& score : scores)
                    sum += score = std::exp(score - top);
                for (std::int64_t c = h; c < h + attentionHeadSize; ++c) {
                    double mixed = 0.0;
                    for (std::int64_t j = 0; j < length; ++j)
                        mixed += scores[std::size_t(j)] * v[std::size_t(j * attentionWidth + c)];
                    out[std::size_t(i * attentionWidth + c)] = mixed / sum;
                }
            }
        return out;
    }
};

class ParakeetRelativeAttentionTest : public ::testing::TestWithParam<const KernelTable*> {
protected:
    void SetUp() override
    {
        if (!GetParam())
            GTEST_SKIP() << "this CPU has no AVX2, FMA and F16C";
    }
};

// Takes of one step, of fewer steps than a block of queries, of a few blocks of queries, of more than one
// block of keys (512) and of two and a few steps, on pools that split them into blocks of different sizes:
// every output equals full attention over the whole take within f32 rounding.
TEST_P(ParakeetRelativeAttentionTest, EqualsFullAttentionOverTheWholeTake)
{
    ThreadPool one(1);
    ThreadPool three(3);
    for (const std::int64_t length : { 1, 37, 130, 700, 1030 }) {
        const AttentionCase inputs(length);
        const std::vector<double> expected = inputs.plainAttention(length);
        const ParakeetRelativeAttention attention { inputs.q.data(), inputs.k.data(), inputs.v.data(),
            inputs.positions.data(), inputs.contentBias.data(), inputs.positionBias.data() };
        for (ThreadPool* pool : { &one, &three }) {
            SCOPED_TRACE(std::to_string(length) + " steps on " + std::to_string(pool->size()) + " threads");
            std::vector<float> mixed(static_cast<std::size_t>(length * attentionWidth), -7.5f);
            attention.apply(mixed.data(), length, attentionWidth, attentionHeads, *pool, *GetParam());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR(mixed[i], expected[i], 2e-5) << "step " << std::int64_t(i) / attentionWidth
                                                         << ", value " << std::int64_t(i) % attentionWidth;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ParakeetRelativeAttentionTest,
    ::testing::Values(&portableKernels(), cpuHasAvx2() ? &avx2Kernels() : nullptr),
    [](const auto& info) { return info.index == 0 ? std::string("Portable") : std::string("Dispatched"); });

} // namespace
} // namespace tessary::inference
