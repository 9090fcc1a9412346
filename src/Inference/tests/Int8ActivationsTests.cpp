#include "Inference/Int8Activations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace tessary::inference;

namespace {

constexpr std::int64_t blockValues = Int8Activations::blockValues;

// Two rows of four blocks each: random values of mixed sizes, a block with one large value among small
// ones, values that land on exact halves of the scale, a block of zeros, one below the smallest normal
// float, and, in the second row, a block holding NaN.
std::vector<float> sampleRows()
{
    std::mt19937 random(5);
    std::normal_distribution<float> normal(0.0f, 3.0f);
    std::vector<float> x(std::size_t(8 * blockValues));
    for (auto& v : x)
        v = normal(random);
    x[blockValues + 7] = 900.0f;
    for (std::int64_t k = 0; k < blockValues; ++k)
        x[std::size_t(2 * blockValues + k)] = float(k - 16) * 0.5f + (k == 0 ? -127.0f * 0.5f : 0.0f);
    std::fill(x.begin() + 3 * blockValues, x.begin() + 4 * blockValues, 0.0f);
    std::fill(x.begin() + 4 * blockValues, x.begin() + 5 * blockValues, 1e-37f);
    x[std::size_t(6 * blockValues + 3)] = std::numeric_limits<float>::quiet_NaN();
    return x;
}

// The residual of a rounding is rounded at a 254th of each block's scale, so a value's two codes together
// are within half that of it, and its codes and group sums are those the kernels expect, in both orders.
TEST(Int8Activations, TheResidualRoundsWhatTheRoundingLeftAtAFixedShareOfItsScale)
{
    const std::vector<float> x = sampleRows();
    const std::int64_t rows = 2;
    const std::int64_t cols = 4 * blockValues;
    for (const bool nibbleOrder : { false, true }) {
        SCOPED_TRACE(nibbleOrder ? "nibble order" : "plain order");
        const Int8Activations rounded(x.data(), rows, cols, 2 * blockValues, nibbleOrder);
        const Int8Activations residual(x.data(), rounded);
        for (std::int64_t row = 0; row < rows; ++row) {
            for (std::int64_t b = 0; b < 4; ++b) {
                SCOPED_TRACE("row " + std::to_string(row) + ", block " + std::to_string(b));
                const float d = rounded.scales(row)[b];
                const float share = residual.scales(row)[b];
                const bool nan = row == 1 && b == 2;
                ASSERT_EQ(std::isnan(share), nan);
                if (!nan) {
                    ASSERT_EQ(share, d / float(Int8Activations::residualShare));
                }
                for (std::int64_t k = 0; k < blockValues; ++k) {
                    const std::int64_t at = b * blockValues + k;
                    const int c = rounded.codes(row)[at];
                    const int e = residual.codes(row)[at];
                    ASSERT_LE(std::abs(e), 127);
                    if (nan || !(share >= std::numeric_limits<float>::min())) {
                        ASSERT_EQ(e, 0);
                        continue;
                    }
                    const float value = x[std::size_t(row * cols + at)];
                    ASSERT_NEAR(d * float(c) + share * float(e), value, share * 0.5f * 1.001f) << "at " << k;
                }
            }
            for (std::int64_t g = 0; g < 2; ++g) {
                float sum = 0.0f;
                for (std::int64_t b = 2 * g; b < 2 * g + 2; ++b) {
                    std::int32_t codes = 0;
                    for (std::int64_t k = 0; k < blockValues; ++k)
                        codes += residual.codes(row)[b * blockValues + k];
                    sum += residual.scales(row)[b] * float(codes);
                }
                if (std::isnan(sum))
                    EXPECT_TRUE(std::isnan(residual.sums(row)[g]));
                else
                    EXPECT_FLOAT_EQ(residual.sums(row)[g], sum);
            }
            if (!nibbleOrder) {
                EXPECT_EQ(residual.nibbleOrderCodes(row), nullptr);
                EXPECT_EQ(residual.combinedCodes(row), nullptr);
                continue;
            }
            for (std::int64_t run = 0; run < 2; ++run) {
                const std::int8_t* ordered
                    = residual.nibbleOrderCodes(row) + run * Int8Activations::runValues;
                const std::int8_t* codes = residual.codes(row) + run * Int8Activations::runValues;
                for (std::int64_t k = 0; k < blockValues; ++k) {
                    ASSERT_EQ(ordered[k], codes[2 * k]);
                    ASSERT_EQ(ordered[blockValues + k], codes[2 * k + 1]);
                }
                // Value 4j + t of the run at 16 · t + j: where the 4-bit kernel's word j has nibble t.
                const std::int16_t* combined = residual.combinedCodes(row) + run * Int8Activations::runValues;
                for (std::int64_t at = 0; at < Int8Activations::runValues; ++at) {
                    const std::int64_t v = 4 * (at % 16) + at / 16;
                    ASSERT_EQ(combined[at],
                        Int8Activations::residualShare
                                * rounded.codes(row)[run * Int8Activations::runValues + v]
                            + codes[v])
                        << "value " << v << " of run " << run;
                }
                const float* scales = residual.runScales(row) + run * 8;
                for (int lane = 0; lane < 8; ++lane) {
                    const float expected = residual.scales(row)[2 * run + lane / 4];
                    if (std::isnan(expected))
                        EXPECT_TRUE(std::isnan(scales[lane]));
                    else
                        EXPECT_EQ(scales[lane], expected);
                }
            }
        }
    }
}

} // namespace
