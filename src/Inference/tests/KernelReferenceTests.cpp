// Every kernel and op against numpy's result for the same inputs (make_reference.py), on the portable kernels
// and on the ones this CPU dispatches to.
#include "Inference/Attention.h"
#include "Inference/Convolution.h"
#include "Inference/ElementwiseOps.h"
#include "Inference/HalfFloat.h"
#include "Inference/LstmCell.h"
#include "Inference/MatrixProducts.h"
#include "Inference/Normalization.h"
#include "Inference/RotaryEmbedding.h"
#include "Inference/tests/ReferenceCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tessary::inference {
namespace {

using testing::expectNear;
using testing::ReferenceArray;
using testing::ReferenceCases;

ThreadPool& testPool()
{
    static ThreadPool pool(3);
    return pool;
}

// `count` values drawn evenly from [-1, 1).
std::vector<float> uniformValues(std::mt19937& random, std::size_t count)
{
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& value : values)
        value = uniform(random);
    return values;
}

std::int64_t geometry(const ReferenceArray& array, std::size_t i)
{
    return std::int64_t(array.floats[i]);
}

struct MatrixCase {
    const char* name;
    ElementType type;
    std::int64_t cols;
    std::int64_t groupSize = 64;
    ElementType scaleType = ElementType::F16;
};

const MatrixCase matrixCases[] = {
    { "f32", ElementType::F32, 256 },
    { "f32", ElementType::F32, 100 },
    { "f16", ElementType::F16, 256 },
    { "f16", ElementType::F16, 100 },
    { "bf16", ElementType::BF16, 256 },
    { "bf16", ElementType::BF16, 100 },
    { "q8_0", ElementType::Q8_0, 256 },
    { "affine4", ElementType::Affine4, 256 },
    { "affine4_g32_bf16", ElementType::Affine4, 352, 32, ElementType::BF16 },
    { "affine4_g32_f32", ElementType::Affine4, 352, 32, ElementType::F32 },
    { "affine4_g128_f16", ElementType::Affine4, 384, 128, ElementType::F16 },
    { "affine4_g32_f16", ElementType::Affine4, 320, 32, ElementType::F16 },
    { "affine8", ElementType::Affine8, 256, 64, ElementType::BF16 },
};

// The case's weight matrix, or its first `rowLimit` rows.
Tensor weightTensor(
    const MatrixCase& matrix, const std::map<std::string, ReferenceArray>& arrays, std::int64_t rowLimit = -1)
{
    const ReferenceArray& weight = arrays.at("weight");
    const std::int64_t rows = rowLimit < 0 ? weight.shape[0] : rowLimit;
    if (matrix.type != ElementType::Affine4 && matrix.type != ElementType::Affine8)
        return Tensor(
            matrix.type, { rows, matrix.cols }, reinterpret_cast<const std::byte*>(weight.bytes.data()));
    const std::int64_t groups = matrix.cols / matrix.groupSize;
    const Tensor packed(ElementType::U32, { rows, weight.shape[1] / 4 },
        reinterpret_cast<const std::byte*>(weight.bytes.data()));
    const Tensor scales(matrix.scaleType, { rows, groups },
        reinterpret_cast<const std::byte*>(arrays.at("scales").bytes.data()));
    const Tensor biases(matrix.scaleType, { rows, groups },
        reinterpret_cast<const std::byte*>(arrays.at("biases").bytes.data()));
    return Tensor::affine(
        packed, scales, biases, matrix.type == ElementType::Affine4 ? 4 : 8, matrix.groupSize);
}

constexpr ActivationPrecision precisions[]
    = { ActivationPrecision::Float, ActivationPrecision::Int8, ActivationPrecision::SplitInt8 };

const char* precisionName(ActivationPrecision precision)
{
    switch (precision) {
    case ActivationPrecision::Int8:
        return "int8 activations";
    case ActivationPrecision::SplitInt8:
        return "split int8 activations";
    default:
        return "f32 activations";
    }
}

// The tolerance of result i: a tiny fraction of Σ|w||x|, the size of the terms summed, for the rounding of
// f32 sums; for Q8_0 and 4-bit weights whose products round the activations to int8 blocks, also the bound
// the reference computed for that: each activation moves by at most half its block's scale d = max|x| / 127,
// so a result by at most Σ|w| · d / 2. Split in two roundings, an activation moves by at most half the
// residual's scale, max|x − x̂| / 127 ≤ d / 254: 254 times less.
float tolerance(
    const std::map<std::string, ReferenceArray>& arrays, std::size_t i, ActivationPrecision precision)
{
    const auto bound = arrays.find("bound");
    const bool rounded = precision != ActivationPrecision::Float && bound != arrays.end();
    const float share = precision == ActivationPrecision::SplitInt8 ? 1.0f / 254.0f : 1.0f;
    const float rounding = rounded ? bound->second.floats[i] * share : 0.0f;
    return rounding + 1e-5f * arrays.at("magnitude").floats[i] + 1e-6f;
}

void expectMatrixResult(const std::vector<float>& actual, const std::map<std::string, ReferenceArray>& arrays,
    ActivationPrecision precision)
{
    const auto& expected = arrays.at("expected").floats;
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance(arrays, i, precision)) << "at index " << i;
}

std::int64_t countOutsideTolerance(const std::vector<float>& actual,
    const std::map<std::string, ReferenceArray>& arrays, ActivationPrecision precision)
{
    const auto& expected = arrays.at("expected").floats;
    std::int64_t outside = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        outside += !(std::fabs(actual[i] - expected[i]) <= tolerance(arrays, i, precision));
    return outside;
}

std::vector<float> product(const MatrixCase& matrix, const std::map<std::string, ReferenceArray>& arrays,
    const KernelTable& kernels, ActivationPrecision precision)
{
    const Tensor w = weightTensor(matrix, arrays);
    const ReferenceArray& x = arrays.at("x");
    std::vector<float> y(std::size_t(x.shape[0] * w.rows()));
    matMul(w, x.floats.data(), x.shape[0], y.data(), testPool(), kernels, precision);
    return y;
}

const MatrixCase q8Matrix { "q8_0", ElementType::Q8_0, 256 };
const MatrixCase affine4Matrix { "affine4", ElementType::Affine4, 256 };

class KernelReference : public ::testing::TestWithParam<const KernelTable*> {
protected:
    void SetUp() override
    {
        if (!GetParam())
            GTEST_SKIP() << "this CPU has no AVX2, FMA and F16C";
    }
    const KernelTable& kernels() const { return *GetParam(); }
};

// With f32 activations every product is within the rounding of f32 sums, for a few rows (decoded in
// registers) and for 17 (decoded into blocks for OpenBLAS); with int8 activations, within their bound too.
TEST_P(KernelReference, MatrixProductsOfEveryWeightTypeMatchNumpy)
{
    for (const ActivationPrecision precision : precisions) {
        SCOPED_TRACE(precisionName(precision));
        for (const MatrixCase& matrix : matrixCases) {
            for (const std::int64_t n : { 1, 2, 7, 17 }) {
                const std::string name = "matmul_" + std::string(matrix.name) + "_"
                    + std::to_string(matrix.cols) + "_" + std::to_string(n);
                SCOPED_TRACE(name);
                const auto arrays = ReferenceCases::instance().load(name);
                const Tensor w = weightTensor(matrix, arrays);
                std::vector<float> y(std::size_t(n * w.rows()));
                matMul(w, arrays.at("x").floats.data(), n, y.data(), testPool(), kernels(), precision);
                expectMatrixResult(y, arrays, precision);
                if (n == 1) {
                    std::fill(y.begin(), y.end(), 0.0f);
                    matVec(w, arrays.at("x").floats.data(), y.data(), testPool(), kernels(), precision);
                    expectMatrixResult(y, arrays, precision);
                }
            }
        }
    }
}

// One loop over the rows of several matrices gives each matrix exactly its own product: the parts meet inside
// the pool's chunks and tiles, and the 4-bit matrices after the Q8_0 one need their own group sums again.
TEST_P(KernelReference, ProductsOfSeveralMatricesInOneLoopEqualTheSeparateProducts)
{
    const char* const names[] = { "affine4", "f32", "q8_0", "affine8", "f16", "bf16" };
    for (const auto& [precision, n] :
        { std::pair { ActivationPrecision::Int8, 1 }, { ActivationPrecision::Int8, 2 },
            { ActivationPrecision::Int8, 7 }, { ActivationPrecision::SplitInt8, 1 },
            { ActivationPrecision::SplitInt8, 7 }, { ActivationPrecision::Float, 1 },
            { ActivationPrecision::Float, 7 }, { ActivationPrecision::Float, 17 } }) {
        SCOPED_TRACE(std::string(precisionName(precision)) + ", n = " + std::to_string(n));
        std::vector<std::map<std::string, ReferenceArray>> arrays;
        std::vector<Tensor> weights;
        for (const char* name : names) {
            arrays.push_back(
                ReferenceCases::instance().load("matmul_" + std::string(name) + "_256_" + std::to_string(n)));
            const auto matrix = std::find_if(std::begin(matrixCases), std::end(matrixCases),
                [&](const MatrixCase& m) { return m.name == std::string(name) && m.cols == 256; });
            weights.push_back(weightTensor(*matrix, arrays.back()));
        }
        weights.push_back(weights.front());
        const float* x = arrays.front().at("x").floats.data();
        std::vector<std::vector<float>> separate;
        std::vector<std::vector<float>> together;
        std::vector<const Tensor*> pointers;
        std::vector<float*> outputs;
        for (const Tensor& w : weights) {
            separate.emplace_back(std::size_t(n * w.rows()));
            matMul(w, x, n, separate.back().data(), testPool(), kernels(), precision);
            together.emplace_back(std::size_t(n * w.rows()), std::numeric_limits<float>::quiet_NaN());
            pointers.push_back(&w);
        }
        for (auto& y : together)
            outputs.push_back(y.data());
        matMulEach(pointers, x, n, outputs, testPool(), kernels(), precision);
        for (std::size_t i = 0; i < weights.size(); ++i)
            EXPECT_EQ(together[i], separate[i]) << "matrix " << i;
    }
}

// The key-value cache reads its f16 values back through the table: every bit pattern, at every position of a
// vector step and of the tail, gives the exact value (a NaN stays a NaN).
TEST_P(KernelReference, HalvesToFloatsConvertsEveryPatternExactly)
{
    std::vector<std::uint16_t> halves(65536 + 5);
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = std::uint16_t(i);
    std::vector<float> floats(halves.size());
    kernels().halvesToFloats(halves.data(), floats.data(), std::int64_t(halves.size()));
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const float expected = halfToFloat(halves[i]);
        if (std::isnan(expected))
            ASSERT_TRUE(std::isnan(floats[i])) << "pattern " << halves[i];
        else
            ASSERT_EQ(std::bit_cast<std::uint32_t>(floats[i]), std::bit_cast<std::uint32_t>(expected))
                << "pattern " << halves[i];
    }
}

// Activations just short of a rounding midpoint and weights of one sign make every rounding error add up: the
// result must stay within the bound and come close to it, so the bound is what int8 activations need.
TEST_P(KernelReference, Int8ProductsReachButNeverExceedTheActivationRoundingBound)
{
    for (const auto& [name, matrix] :
        { std::pair { "rounding_q8_0", q8Matrix }, { "rounding_affine4", affine4Matrix } }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        const auto y = product(matrix, arrays, kernels(), ActivationPrecision::Int8);
        expectMatrixResult(y, arrays, ActivationPrecision::Int8);
        const auto& expected = arrays.at("expected").floats;
        const auto& bound = arrays.at("bound").floats;
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_GT(std::fabs(y[i] - expected[i]), 0.9f * bound[i]) << "at index " << i;
        // f32 activations do not round: the same products stay within the rounding of f32 sums.
        expectMatrixResult(product(matrix, arrays, kernels(), ActivationPrecision::Float), arrays,
            ActivationPrecision::Float);
    }
}

// The bound must not hide real faults: a product on weights with the block scales of the neighbouring block,
// or with the two nibbles of each byte swapped, falls outside the tolerance.
TEST_P(KernelReference, AShiftedBlockScaleOrSwappedNibblesFallOutsideTheTolerance)
{
    using Corrupt = void (*)(std::map<std::string, ReferenceArray>&);
    const struct {
        const char* what;
        const char* reference;
        MatrixCase matrix;
        Corrupt corrupt;
    } faults[] = {
        { "Q8_0 scales of the next block", "matmul_q8_0_256_7", q8Matrix,
            [](auto& arrays) {
                auto& bytes = arrays.at("weight").bytes;
                const std::size_t rowBytes = 8 * q8BlockBytes;
                for (std::size_t row = 0; row < bytes.size(); row += rowBytes)
                    for (std::size_t b = 0; b + q8BlockBytes < rowBytes; b += q8BlockBytes)
                        std::swap_ranges(
                            &bytes[row + b], &bytes[row + b + 2], &bytes[row + b + q8BlockBytes]);
            } },
        { "4-bit scales of the next group", "matmul_affine4_256_7", affine4Matrix,
            [](auto& arrays) {
                auto& bytes = arrays.at("scales").bytes;
                for (std::size_t row = 0; row < bytes.size(); row += 8)
                    std::rotate(&bytes[row], &bytes[row + 2], &bytes[row + 8]);
            } },
        { "4-bit nibbles swapped", "matmul_affine4_256_7", affine4Matrix,
            [](auto& arrays) {
                for (auto& byte : arrays.at("weight").bytes)
                    byte = std::uint8_t(byte << 4 | byte >> 4);
            } },
    };
    for (const ActivationPrecision precision : precisions) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(fault.what) + ", " + precisionName(precision));
            auto arrays = ReferenceCases::instance().load(fault.reference);
            ASSERT_EQ(
                countOutsideTolerance(product(fault.matrix, arrays, kernels(), precision), arrays, precision),
                0);
            fault.corrupt(arrays);
            EXPECT_GT(
                countOutsideTolerance(product(fault.matrix, arrays, kernels(), precision), arrays, precision),
                0);
        }
    }
}

// A NaN activation makes its row's results NaN, as in f32, and leaves the other rows alone; activations too
// small for a normal int8 scale count as zero instead of overflowing the codes.
TEST_P(KernelReference, Int8ProductsKeepNaNAndTolerateTinyActivations)
{
    for (const auto& [name, matrix] :
        { std::pair { "matmul_q8_0_256_7", q8Matrix }, { "matmul_affine4_256_7", affine4Matrix } }) {
        SCOPED_TRACE(name);
        auto arrays = ReferenceCases::instance().load(name);
        auto& x = arrays.at("x").floats;
        x[40] = std::numeric_limits<float>::quiet_NaN();
        std::fill(x.begin() + 256, x.begin() + 512, 1e-40f);
        const auto y = product(matrix, arrays, kernels(), ActivationPrecision::Int8);
        const std::size_t rows = y.size() / 7;
        for (std::size_t r = 0; r < rows; ++r) {
            EXPECT_TRUE(std::isnan(y[r])) << "row 0, result " << r;
            EXPECT_LE(std::fabs(y[rows + r]), 1e-30f) << "row 1, result " << r;
            EXPECT_NEAR(y[2 * rows + r], arrays.at("expected").floats[2 * rows + r],
                tolerance(arrays, 2 * rows + r, ActivationPrecision::Int8));
        }
    }
}

TEST_P(KernelReference, LstmStepsMatchNumpy)
{
    const auto arrays = ReferenceCases::instance().load("lstm");
    const auto& wIh = arrays.at("w_ih");
    const auto& wHh = arrays.at("w_hh");
    const LstmCell cell(
        Tensor(ElementType::F32, wIh.shape, reinterpret_cast<const std::byte*>(wIh.floats.data())),
        Tensor(ElementType::F32, wHh.shape, reinterpret_cast<const std::byte*>(wHh.floats.data())),
        arrays.at("b_ih").floats.data(), arrays.at("b_hh").floats.data());
    std::vector<float> h = arrays.at("h0").floats;
    std::vector<float> c = arrays.at("c0").floats;
    const auto& xs = arrays.at("x");
    const auto& expected = arrays.at("expected").floats;
    const std::size_t hidden = h.size();
    for (std::int64_t step = 0; step < xs.shape[0]; ++step) {
        cell.step(xs.floats.data() + step * xs.shape[1], h.data(), c.data(), testPool(), kernels());
        const auto* want = expected.data() + step * 2 * hidden;
        expectNear(h, { want, want + hidden }, 1e-5f, 1e-5f);
        expectNear(c, { want + hidden, want + 2 * hidden }, 1e-5f, 1e-5f);
    }
}

TEST_P(KernelReference, CausalAttentionWithGroupedKeyHeadsMatchesNumpy)
{
    const auto arrays = ReferenceCases::instance().load("causal_attention");
    const auto& g = arrays.at("geometry");
    const AttentionShape shape { geometry(g, 0), geometry(g, 1), geometry(g, 2), geometry(g, 3),
        geometry(g, 4) };
    std::vector<float> out(arrays.at("q").floats.size());
    causalAttention(arrays.at("q").floats.data(), arrays.at("k").floats.data(), arrays.at("v").floats.data(),
        out.data(), shape, testPool(), kernels());
    expectNear(out, arrays.at("expected").floats, 1e-5f, 1e-5f);
}

// Attention's weighted values for head sizes of whole slices of 32, of eights beyond them and of a few values
// more, over rows with a stride wider than the head.
TEST_P(KernelReference, WeightedSumAddsTheWeightedRowsOfEveryColumn)
{
    std::mt19937 random(9);
    for (const std::int64_t width : { 3, 43, 72, 128 }) {
        SCOPED_TRACE(std::to_string(width) + " columns");
        constexpr std::int64_t count = 11;
        const std::int64_t stride = width + 5;
        const std::vector<float> weights = uniformValues(random, std::size_t(count));
        const std::vector<float> rows = uniformValues(random, std::size_t(count * stride));
        std::vector<float> out(std::size_t(width + 1), 7.5f);
        kernels().weightedSum(weights.data(), count, rows.data(), stride, width, out.data());
        for (std::int64_t d = 0; d < width; ++d) {
            double expected = 0;
            for (std::int64_t j = 0; j < count; ++j)
                expected += double(weights[std::size_t(j)]) * rows[std::size_t(j * stride + d)];
            ASSERT_NEAR(out[std::size_t(d)], expected, 1e-5) << "column " << d;
        }
        EXPECT_EQ(out[std::size_t(width)], 7.5f) << "written past the head";
    }
}

// Attention's scores: keys by eights and the last ones alone, head sizes of whole eights and with a few
// values more, rows with a stride wider than the head.
TEST_P(KernelReference, ScaledDotsScoreEveryKey)
{
    std::mt19937 random(13);
    for (const std::int64_t width : { 5, 16, 20, 128 }) {
        for (const std::int64_t count : { 3, 8, 19 }) {
            SCOPED_TRACE(std::to_string(count) + " keys of " + std::to_string(width) + " values");
            const std::int64_t stride = width + 3;
            const std::vector<float> query = uniformValues(random, std::size_t(width));
            const std::vector<float> rows = uniformValues(random, std::size_t(count * stride));
            std::vector<float> out(std::size_t(count + 1), 7.5f);
            kernels().scaledDots(query.data(), rows.data(), stride, count, width, 0.25f, out.data());
            for (std::int64_t j = 0; j < count; ++j) {
                double expected = 0;
                for (std::int64_t d = 0; d < width; ++d)
                    expected += double(query[std::size_t(d)]) * rows[std::size_t(j * stride + d)];
                ASSERT_NEAR(out[std::size_t(j)], 0.25 * expected, 1e-5) << "key " << j;
            }
            EXPECT_EQ(out[std::size_t(count)], 7.5f) << "written past the keys";
        }
    }
}

// Drafted decoding verifies several tokens in one product and relies on each row of it being exactly the
// product of that row alone, whichever activation and weight rows share a kernel call: here for 7 and 17
// activation rows, and for matrices whose last weight rows end inside a tile of the product.
TEST_P(KernelReference, EachRowOfAnInt8ProductIsExactlyThatRowsOwnProduct)
{
    for (const MatrixCase& matrix : matrixCases) {
        if (matrix.type != ElementType::Q8_0 && matrix.type != ElementType::Affine4)
            continue;
        for (const int n : { 7, 17 }) {
            const auto arrays = ReferenceCases::instance().load("matmul_" + std::string(matrix.name) + "_"
                + std::to_string(matrix.cols) + "_" + std::to_string(n));
            const float* x = arrays.at("x").floats.data();
            for (const auto precision : { ActivationPrecision::Int8, ActivationPrecision::SplitInt8 }) {
                for (const std::int64_t trim : { 0, 1, 3 }) {
                    const Tensor w = weightTensor(matrix, arrays, arrays.at("weight").shape[0] - trim);
                    SCOPED_TRACE(std::string(matrix.name) + " by " + std::to_string(n) + ", "
                        + precisionName(precision) + ", " + std::to_string(w.rows()) + " rows");
                    std::vector<float> all(std::size_t(n * w.rows()));
                    matMul(w, x, n, all.data(), testPool(), kernels(), precision);
                    std::vector<float> one(std::size_t(w.rows()));
                    for (int t = 0; t < n; ++t) {
                        matVec(w, x + t * matrix.cols, one.data(), testPool(), kernels(), precision);
                        for (std::int64_t r = 0; r < w.rows(); ++r)
                            ASSERT_EQ(all[std::size_t(t * w.rows() + r)], one[std::size_t(r)])
                                << "activation row " << t << ", weight row " << r;
                    }
                }
            }
        }
    }
}

// A prompt's products go by tiles of weight rows, eight activation rows at a time and the weights in chunks
// of 1024 values: rows wider than a chunk (with a lone block at the end, or groups of 32 whose runs hold two
// scales), more rows than one tile and activation rows beyond a multiple of eight still give each row exactly
// its own product.
TEST_P(KernelReference, EachRowOfAPromptSizedInt8ProductIsExactlyThatRowsOwnProduct)
{
    struct WideCase {
        std::int64_t cols;
        std::int64_t groupSize;
        ElementType scaleType;
    };
    constexpr WideCase cases[] = {
        { 2112, 64, ElementType::F16 },
        { 2144, 32, ElementType::BF16 },
        { 2176, 128, ElementType::F32 },
    };
    constexpr std::int64_t rows = 37;
    constexpr std::int64_t n = 19;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (const WideCase& wide : cases) {
        SCOPED_TRACE(std::to_string(wide.cols) + " columns, groups of " + std::to_string(wide.groupSize));
        std::vector<std::uint32_t> codes(std::size_t(rows * wide.cols / 8));
        for (auto& word : codes)
            word = std::uint32_t(random());
        const std::int64_t groups = rows * wide.cols / wide.groupSize;
        const std::int64_t scaleBytes = wide.scaleType == ElementType::F32 ? 4 : 2;
        std::vector<std::byte> scales(std::size_t(groups * scaleBytes));
        std::vector<std::byte> biases(scales.size());
        for (std::int64_t g = 0; g < groups; ++g) {
            const float scale = 0.01f + 0.01f * std::fabs(uniform(random));
            const float bias = -8.0f * scale + 0.001f * uniform(random);
            for (auto [to, value] :
                { std::pair { scales.data(), scale }, std::pair { biases.data(), bias } }) {
                if (wide.scaleType == ElementType::F32) {
                    std::memcpy(to + 4 * g, &value, 4);
                    continue;
                }
                const std::uint16_t half
                    = wide.scaleType == ElementType::F16 ? floatToHalf(value) : floatToBf16(value);
                std::memcpy(to + 2 * g, &half, 2);
            }
        }
        const std::int64_t groupsPerRow = wide.cols / wide.groupSize;
        const Tensor w = Tensor::affine(Tensor(ElementType::U32, { rows, wide.cols / 8 },
                                            reinterpret_cast<const std::byte*>(codes.data())),
            Tensor(wide.scaleType, { rows, groupsPerRow }, scales.data()),
            Tensor(wide.scaleType, { rows, groupsPerRow }, biases.data()), 4, wide.groupSize);
        const std::vector<float> x = uniformValues(random, std::size_t(n * wide.cols));
        std::vector<float> all(std::size_t(n * rows));
        matMul(w, x.data(), n, all.data(), testPool(), kernels(), ActivationPrecision::Int8);
        std::vector<float> one(static_cast<std::size_t>(rows));
        for (std::int64_t t = 0; t < n; ++t) {
            matVec(w, x.data() + t * wide.cols, one.data(), testPool(), kernels(), ActivationPrecision::Int8);
            for (std::int64_t r = 0; r < rows; ++r)
                ASSERT_EQ(all[std::size_t(t * rows + r)], one[std::size_t(r)])
                    << "activation row " << t << ", weight row " << r;
        }
    }
}

// Within `ulps` units in the last place of the f32 nearest to `expected`, or for a result below the normal
// range within a few subnormal steps; infinities and NaNs as they are.
::testing::AssertionResult closeToFloat(float actual, double expected, double ulps)
{
    const auto nearest = float(expected);
    if (std::isnan(expected) || std::isinf(nearest)) {
        if (std::isnan(expected) ? std::isnan(actual) : actual == nearest)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << actual << " for " << expected;
    }
    const double magnitude = std::abs(double(nearest));
    const double ulp = magnitude < std::numeric_limits<float>::min()
        ? double(std::numeric_limits<float>::denorm_min())
        : double(std::nextafter(float(magnitude), std::numeric_limits<float>::infinity())) - magnitude;
    if (std::abs(double(actual) - expected) <= ulps * ulp)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << actual << " for " << expected << ", " << std::abs(double(actual) - expected) / ulp << " ulps off";
}

constexpr float infinity = std::numeric_limits<float>::infinity();

// Inputs for e^x from zero through values near 1, the overflow edge (e^88.72 is the largest f32 result) and
// the normal range's lower end (e^−87.34) to subnormal results, zero and both infinities; 35 values, so the
// vector kernels also take their path for the last few of a row.
const std::vector<float> exponentInputs { 0.0f, -0.0f, 1e-8f, -1e-8f, 0.5f, -0.5f, 0.3465f, -0.3466f, 1.0f,
    -1.0f, 2.5f, -7.25f, 10.0f, -10.0f, 20.0f, -20.0f, 42.0f, -42.0f, 80.0f, 88.0f, 88.72f, 88.73f, 100.0f,
    -80.0f, -87.0f, -87.4f, -90.0f, -95.5f, -100.0f, -103.0f, -104.0f, -110.0f, -1000.0f, infinity,
    -infinity };

TEST_P(KernelReference, ExponentialsMatchTheLibraryOnesAndSumThem)
{
    for (const float shift : { 0.0f, 3.5f, -20.0f }) {
        for (const std::size_t count : { exponentInputs.size(), std::size_t(3), std::size_t(16) }) {
            SCOPED_TRACE(std::to_string(count) + " values shifted by " + std::to_string(shift));
            std::vector<float> out(count + 1, 7.5f);
            const float sum
                = kernels().exponentials(exponentInputs.data(), shift, out.data(), std::int64_t(count));
            double expectedSum = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                // The shift is taken off in f32, as the kernels do.
                const double expected = std::exp(double(exponentInputs[i] - shift));
                EXPECT_TRUE(closeToFloat(out[i], expected, 2.0))
                    << "e^(" << exponentInputs[i] << " - " << shift << ")";
                expectedSum += double(float(expected));
            }
            EXPECT_TRUE(closeToFloat(sum, expectedSum, 4.0 * double(count))) << "sum";
            EXPECT_EQ(out[count], 7.5f) << "written past the values";
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float out = 0.0f;
    kernels().exponentials(&nan, 0.0f, &out, 1);
    EXPECT_TRUE(std::isnan(out));
}

// SiLU and the gated linear unit's gating over values of both signs, large ones and those whose e^−x
// overflows, in place and into another buffer.
TEST_P(KernelReference, SiluAndGatedValuesMatchTheLogisticFunction)
{
    const std::vector<float> x { 0.0f, 1e-6f, -1e-6f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, 8.0f, -8.0f,
        17.5f, -17.5f, 40.0f, -40.0f, 87.0f, -87.0f, 90.0f, -90.0f, 200.0f, -200.0f };
    const auto logistic = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
    // Far below zero the result is smaller than the rounding of e^−x allows: a tiny absolute bound there.
    const auto close = [](float actual, double expected) {
        return std::abs(double(actual) - expected) <= 1e-36 || closeToFloat(actual, expected, 4.0);
    };
    std::vector<float> out(x.size() + 1, 7.5f);
    kernels().silu(x.data(), out.data(), std::int64_t(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(close(out[i], double(x[i]) * logistic(x[i]))) << "silu(" << x[i] << ") = " << out[i];
    EXPECT_EQ(out[x.size()], 7.5f) << "written past the values";
    std::vector<float> inPlace = x;
    kernels().silu(inPlace.data(), inPlace.data(), std::int64_t(x.size()));
    EXPECT_EQ(inPlace, std::vector<float>(out.begin(), out.end() - 1));

    std::vector<float> values = x;
    std::reverse(values.begin(), values.end());
    kernels().gatedValues(values.data(), x.data(), out.data(), std::int64_t(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(close(out[i], double(values[i]) * logistic(x[i])))
            << values[i] << " gated by " << x[i] << " = " << out[i];
    EXPECT_EQ(out[x.size()], 7.5f) << "written past the values";
}

// The largest of rows whose largest is in the last few values or in the first eight, of rows of one, of
// eight and of none, and of rows of infinities.
TEST_P(KernelReference, LargestFindsTheLargestValue)
{
    std::mt19937 random(21);
    for (const std::size_t count : { 0, 1, 7, 8, 21, 40 }) {
        for (const std::size_t at : { std::size_t(0), count / 2, count - 1 }) {
            if (count == 0 && at > 0)
                continue;
            SCOPED_TRACE(std::to_string(count) + " values, largest at " + std::to_string(at));
            std::vector<float> values = uniformValues(random, count + 1);
            values[count] = 9.0f;
            if (count > 0)
                values[at] = 5.0f;
            EXPECT_EQ(kernels().largest(values.data(), std::int64_t(count)), count ? 5.0f : -infinity);
        }
    }
    const std::vector<float> infinities { -infinity, -infinity, infinity, -infinity };
    EXPECT_EQ(kernels().largest(infinities.data(), 2), -infinity);
    EXPECT_EQ(kernels().largest(infinities.data(), 4), infinity);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelReference,
    ::testing::Values(&portableKernels(), cpuHasAvx2() ? &avx2Kernels() : nullptr),
    [](const auto& info) { return info.index == 0 ? std::string("Portable") : std::string("Dispatched"); });

// Both kernel tables compute the same integer dot products of the same int8 activations: they may differ only
// by the rounding of f32 sums, far less than the activation rounding bound.
TEST(KernelDispatch, Avx2AndPortableIntegerProductsAgreeUpToF32Rounding)
{
    if (!cpuHasAvx2())
        GTEST_SKIP() << "this CPU has no AVX2, FMA and F16C";
    for (const MatrixCase& matrix : matrixCases) {
        if (matrix.type != ElementType::Q8_0 && matrix.type != ElementType::Affine4)
            continue;
        for (const char* n : { "1", "2", "7" }) {
            const auto arrays = ReferenceCases::instance().load(
                "matmul_" + std::string(matrix.name) + "_" + std::to_string(matrix.cols) + "_" + n);
            for (const auto precision : { ActivationPrecision::Int8, ActivationPrecision::SplitInt8 }) {
                SCOPED_TRACE(std::string(matrix.name) + " by " + n + ", " + precisionName(precision));
                const auto portable = product(matrix, arrays, portableKernels(), precision);
                const auto avx2 = product(matrix, arrays, avx2Kernels(), precision);
                const auto& magnitude = arrays.at("magnitude").floats;
                for (std::size_t i = 0; i < avx2.size(); ++i)
                    ASSERT_NEAR(avx2[i], portable[i], 1e-5f * magnitude[i]) << "at index " << i;
            }
        }
    }
}

// Blocks of 32 activations that a rounding could get wrong: ties, extremes, and blocks without a usable
// scale.
std::vector<std::vector<float>> roundingBlocks()
{
    std::mt19937 random(5);
    std::normal_distribution<float> normal;
    std::vector<std::vector<float>> blocks;
    for (const float magnitude : { 1.0f, 1e-3f, 1e3f, 3e36f }) {
        std::vector<float> block(32);
        for (float& v : block)
            v = magnitude * normal(random);
        blocks.push_back(block);
    }
    std::vector<float> ties(32);
    for (std::size_t k = 0; k < ties.size(); ++k)
        ties[k] = float(int(k) - 16) + 0.5f;
    ties[31] = 127.0f;
    blocks.push_back(ties);
    blocks.push_back(std::vector<float>(32, 0.0f));
    blocks.push_back(std::vector<float>(32, -0.0f));
    blocks.push_back(std::vector<float>(32, 1e-37f));
    std::vector<float> denormals(32, std::numeric_limits<float>::denorm_min());
    denormals[3] = 1.0f;
    blocks.push_back(denormals);
    for (const float special :
        { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max() }) {
        std::vector<float> block = blocks.front();
        block[7] = special;
        blocks.push_back(block);
    }
    return blocks;
}

template <typename T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The rounding of one activation row: its scales, codes and code sums, and those of its residual.
struct RoundedRow {
    std::vector<float> scales, residualScales;
    std::vector<std::int8_t> codes, residualCodes;
    std::vector<std::int32_t> sums, residualSums;
    std::vector<std::int16_t> combined;
};

RoundedRow roundRow(const KernelTable& kernels, const std::vector<float>& x)
{
    const auto blocks = std::int64_t(x.size() / 32);
    RoundedRow row { std::vector<float>(std::size_t(blocks)), std::vector<float>(std::size_t(blocks)),
        std::vector<std::int8_t>(x.size()), std::vector<std::int8_t>(x.size()),
        std::vector<std::int32_t>(std::size_t(blocks)), std::vector<std::int32_t>(std::size_t(blocks)),
        std::vector<std::int16_t>(std::size_t(blocks / 2 * 64)) };
    kernels.roundInt8Blocks(x.data(), blocks, row.scales.data(), row.codes.data(), row.sums.data());
    kernels.roundInt8Residuals(x.data(), blocks, row.scales.data(), row.codes.data(),
        row.residualScales.data(), row.residualCodes.data(), row.residualSums.data());
    kernels.combineInt8Codes(row.codes.data(), row.residualCodes.data(), blocks / 2, row.combined.data());
    return row;
}

// Every table must round alike to the bit: a row's result may not depend on the machine's kernels, and the
// split products add the integer sums of both roundings as if they were one.
TEST(KernelDispatch, Avx2AndPortableActivationRoundingsGiveTheSameBits)
{
    if (!cpuHasAvx2())
        GTEST_SKIP() << "this CPU has no AVX2, FMA and F16C";
    std::vector<float> row;
    for (const auto& block : roundingBlocks())
        row.insert(row.end(), block.begin(), block.end());
    const RoundedRow portable = roundRow(portableKernels(), row);
    const RoundedRow avx2 = roundRow(avx2Kernels(), row);
    EXPECT_TRUE(sameBits(avx2.scales, portable.scales));
    EXPECT_TRUE(sameBits(avx2.codes, portable.codes));
    EXPECT_TRUE(sameBits(avx2.sums, portable.sums));
    EXPECT_TRUE(sameBits(avx2.residualScales, portable.residualScales));
    EXPECT_TRUE(sameBits(avx2.residualCodes, portable.residualCodes));
    EXPECT_TRUE(sameBits(avx2.residualSums, portable.residualSums));
    EXPECT_TRUE(sameBits(avx2.combined, portable.combined));
    // The ties round to even, and the blocks without a usable scale keep codes of zero.
    constexpr std::size_t tiesBlock = 4;
    EXPECT_EQ(portable.scales[tiesBlock], 1.0f);
    EXPECT_EQ(portable.codes[32 * tiesBlock + 14], -2);
    EXPECT_EQ(portable.codes[32 * tiesBlock + 15], 0);
    EXPECT_EQ(portable.codes[32 * tiesBlock + 16], 0);
    EXPECT_EQ(portable.codes[32 * tiesBlock + 17], 2);
    for (const std::size_t zeroBlock : { 5u, 6u, 7u })
        EXPECT_TRUE(std::all_of(portable.codes.begin() + std::ptrdiff_t(32 * zeroBlock),
            portable.codes.begin() + std::ptrdiff_t(32 * zeroBlock + 32),
            [](std::int8_t c) { return c == 0; }));
}

// The combined codes of a run lie in the order of the 4-bit words: the values 4j + t of each t in turn.
TEST_P(KernelReference, CombinedCodesFollowTheNibblesOfTheWords)
{
    std::vector<std::int8_t> rounded(128), residual(128);
    for (std::size_t k = 0; k < rounded.size(); ++k) {
        rounded[k] = std::int8_t(int(k % 64) * 2 - 63 + (k >= 64 ? 1 : 0));
        residual[k] = std::int8_t(k % 2 == 0 ? 127 - int(k) : -127 + int(k));
    }
    std::vector<std::int16_t> combined(128);
    kernels().combineInt8Codes(rounded.data(), residual.data(), 2, combined.data());
    for (std::size_t run = 0; run < 2; ++run)
        for (std::size_t t = 0; t < 4; ++t)
            for (std::size_t j = 0; j < 16; ++j) {
                const std::size_t value = 64 * run + 4 * j + t;
                ASSERT_EQ(combined[64 * run + 16 * t + j], 254 * rounded[value] + residual[value])
                    << "run " << run << ", nibble " << t << ", word " << j;
            }
}

TEST(KernelDispatch, ChoosesAvx2ExactlyWhenTheCpuHasIt)
{
    EXPECT_STREQ(dispatchedKernels().name, cpuHasAvx2() ? "avx2" : "portable");
}

TEST(ElementwiseReference, OpsMatchNumpy)
{
    using Binary = void (*)(const float*, const float*, float*, std::int64_t);
    using Unary = void (*)(const float*, float*, std::int64_t);
    for (const auto& [name, op] : { std::pair<const char*, Binary> { "add", add }, { "mul", mul } }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        std::vector<float> out(arrays.at("a").floats.size());
        op(arrays.at("a").floats.data(), arrays.at("b").floats.data(), out.data(), std::int64_t(out.size()));
        expectNear(out, arrays.at("expected").floats, 1e-6f, 1e-6f);
    }
    for (const auto& [name, op] : { std::pair<const char*, Unary> { "silu", silu }, { "relu", relu } }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        std::vector<float> out(arrays.at("x").floats.size());
        op(arrays.at("x").floats.data(), out.data(), std::int64_t(out.size()));
        expectNear(out, arrays.at("expected").floats, 1e-6f, 1e-5f);
    }
}

TEST(ElementwiseReference, GluGatesTheFirstHalfByTheSecond)
{
    const auto arrays = ReferenceCases::instance().load("glu");
    const auto& x = arrays.at("x");
    std::vector<float> out(x.floats.size() / 2);
    glu(x.floats.data(), out.data(), x.shape[0], x.shape[1] / 2);
    expectNear(out, arrays.at("expected").floats, 1e-6f, 1e-5f);
}

TEST(ElementwiseReference, SoftmaxOfLargeValuesMatchesNumpy)
{
    const auto arrays = ReferenceCases::instance().load("softmax");
    const auto& x = arrays.at("x");
    std::vector<float> values = x.floats;
    softmax(values.data(), x.shape[0], x.shape[1]);
    expectNear(values, arrays.at("expected").floats, 1e-7f, 1e-5f);
}

TEST(NormalizationReference, LayerNormAndRmsNormMatchNumpy)
{
    const auto layer = ReferenceCases::instance().load("layer_norm");
    const auto& x = layer.at("x");
    std::vector<float> out(x.floats.size());
    layerNorm(x.floats.data(), layer.at("gamma").floats.data(), layer.at("beta").floats.data(), out.data(),
        x.shape[0], x.shape[1], 1e-5f);
    expectNear(out, layer.at("expected").floats, 1e-5f, 1e-5f);

    const auto rms = ReferenceCases::instance().load("rms_norm");
    rmsNorm(
        rms.at("x").floats.data(), rms.at("gamma").floats.data(), out.data(), x.shape[0], x.shape[1], 1e-6f);
    expectNear(out, rms.at("expected").floats, 1e-5f, 1e-5f);
}

TEST(NormalizationReference, FoldedBatchNormGivesTheConvolutionFollowedByTheNorm)
{
    const auto arrays = ReferenceCases::instance().load("fold_batch_norm");
    const auto& w = arrays.at("w");
    const std::int64_t outChannels = w.shape[0];
    const std::int64_t perChannel = w.shape[1] * w.shape[2] * w.shape[3];
    std::vector<float> weight(w.floats.size());
    std::vector<float> bias(static_cast<std::size_t>(outChannels));
    foldBatchNorm(w.floats.data(), arrays.at("bias").floats.data(), arrays.at("mean").floats.data(),
        arrays.at("variance").floats.data(), arrays.at("gamma").floats.data(),
        arrays.at("beta").floats.data(), 1e-5f, outChannels, perChannel, weight.data(), bias.data());
    const auto& x = arrays.at("x");
    const Conv2dShape shape { x.shape[0], x.shape[1], x.shape[2], outChannels, 3, 1, 1, 1 };
    std::vector<float> out(arrays.at("expected").floats.size());
    conv2d(x.floats.data(), weight.data(), bias.data(), out.data(), shape, testPool());
    expectNear(out, arrays.at("expected").floats, 1e-4f, 1e-5f);
}

TEST(ConvolutionReference, DepthwiseConv1dWithSameAndCausalPaddingMatchesNumpy)
{
    for (const char* name : { "depthwise_conv1d_same", "depthwise_conv1d_causal" }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        const auto& g = arrays.at("geometry");
        std::vector<float> out(arrays.at("expected").floats.size());
        depthwiseConv1d(arrays.at("x").floats.data(), arrays.at("w").floats.data(),
            arrays.at("bias").floats.data(), out.data(), geometry(g, 0), geometry(g, 1), geometry(g, 2),
            geometry(g, 3), geometry(g, 4));
        expectNear(out, arrays.at("expected").floats, 1e-5f, 1e-5f);
    }
}

TEST(ConvolutionReference, Conv2dStridedDepthwiseAndPointwiseMatchNumpy)
{
    for (const char* name :
        { "conv2d_3x3_stride2", "conv2d_depthwise_3x3", "conv2d_depthwise_3x3_stride2", "conv2d_1x1" }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        const auto& g = arrays.at("geometry");
        const Conv2dShape shape { geometry(g, 0), geometry(g, 1), geometry(g, 2), geometry(g, 3),
            geometry(g, 4), geometry(g, 5), geometry(g, 6), geometry(g, 7) };
        std::vector<float> out(arrays.at("expected").floats.size());
        ASSERT_EQ(std::int64_t(out.size()), shape.outChannels * shape.outHeight() * shape.outWidth());
        conv2d(arrays.at("x").floats.data(), arrays.at("w").floats.data(), arrays.at("bias").floats.data(),
            out.data(), shape, testPool());
        expectNear(out, arrays.at("expected").floats, 1e-5f, 1e-5f);
    }
}

TEST(RotaryReference, HalvesAndInterleavedPairsMatchNumpy)
{
    for (const auto& [name, interleaved] :
        { std::pair { "rotary_halves", false }, { "rotary_interleaved", true } }) {
        SCOPED_TRACE(name);
        const auto arrays = ReferenceCases::instance().load(name);
        const auto& g = arrays.at("geometry");
        std::vector<float> x = arrays.at("x").floats;
        RotaryEmbedding(geometry(g, 3), 10000.0f, interleaved)
            .apply(x.data(), geometry(g, 0), geometry(g, 1), geometry(g, 2), geometry(g, 4));
        expectNear(x, arrays.at("expected").floats, 1e-5f, 1e-5f);
    }
}

} // namespace
} // namespace tessary::inference
