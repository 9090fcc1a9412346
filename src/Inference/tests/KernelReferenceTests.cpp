// Every kernel and op against numpy's result for the same inputs (make_reference.py), on the portable kernels
// and on the ones this CPU dispatches to.
#include "Inference/Attention.h"
#include "Inference/Convolution.h"
#include "Inference/ElementwiseOps.h"
#include "Inference/LstmCell.h"
#include "Inference/MatrixProducts.h"
#include "Inference/Normalization.h"
#include "Inference/RotaryEmbedding.h"
#include "Inference/tests/ReferenceCases.h"

#include <gtest/gtest.h>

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

std::int64_t geometry(const ReferenceArray& array, std::size_t i)
{
    return std::int64_t(array.floats[i]);
}

struct MatrixCase {
    const char* name;
    ElementType type;
    std::int64_t cols;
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
    { "affine8", ElementType::Affine8, 256 },
};

Tensor weightTensor(const MatrixCase& matrix, const std::map<std::string, ReferenceArray>& arrays)
{
    const ReferenceArray& weight = arrays.at("weight");
    const std::int64_t rows = weight.shape[0];
    if (matrix.type != ElementType::Affine4 && matrix.type != ElementType::Affine8)
        return Tensor(
            matrix.type, { rows, matrix.cols }, reinterpret_cast<const std::byte*>(weight.bytes.data()));
    const bool four = matrix.type == ElementType::Affine4;
    const ElementType scaleType = four ? ElementType::F16 : ElementType::BF16;
    const std::int64_t groups = matrix.cols / 64;
    const Tensor packed(ElementType::U32, { rows, weight.shape[1] / 4 },
        reinterpret_cast<const std::byte*>(weight.bytes.data()));
    const Tensor scales(
        scaleType, { rows, groups }, reinterpret_cast<const std::byte*>(arrays.at("scales").bytes.data()));
    const Tensor biases(
        scaleType, { rows, groups }, reinterpret_cast<const std::byte*>(arrays.at("biases").bytes.data()));
    return Tensor::affine(packed, scales, biases, four ? 4 : 8, 64);
}

// Each result within a tiny fraction of Σ|w||x|, the size of the terms summed: rounding of f32 sums only.
void expectMatrixResult(const std::vector<float>& actual, const std::map<std::string, ReferenceArray>& arrays)
{
    const auto& expected = arrays.at("expected").floats;
    const auto& magnitude = arrays.at("magnitude").floats;
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-5f * magnitude[i] + 1e-6f) << "at index " << i;
}

class KernelReference : public ::testing::TestWithParam<const KernelTable*> {
protected:
    void SetUp() override
    {
        if (!GetParam())
            GTEST_SKIP() << "this CPU has no AVX2, FMA and F16C";
    }
    const KernelTable& kernels() const { return *GetParam(); }
};

TEST_P(KernelReference, MatrixProductsOfEveryWeightTypeMatchNumpy)
{
    for (const MatrixCase& matrix : matrixCases) {
        for (const std::int64_t n : { 1, 2, 7 }) {
            const std::string name = "matmul_" + std::string(matrix.name) + "_" + std::to_string(matrix.cols)
                + "_" + std::to_string(n);
            SCOPED_TRACE(name);
            const auto arrays = ReferenceCases::instance().load(name);
            const Tensor w = weightTensor(matrix, arrays);
            std::vector<float> y(std::size_t(n * w.rows()));
            matMul(w, arrays.at("x").floats.data(), n, y.data(), testPool(), kernels());
            expectMatrixResult(y, arrays);
            if (n == 1) {
                std::fill(y.begin(), y.end(), 0.0f);
                matVec(w, arrays.at("x").floats.data(), y.data(), testPool(), kernels());
                expectMatrixResult(y, arrays);
            }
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

TEST_P(KernelReference, RelativePositionAttentionMatchesNumpy)
{
    const auto arrays = ReferenceCases::instance().load("relative_position_attention");
    const auto& g = arrays.at("geometry");
    const AttentionShape shape { geometry(g, 0), geometry(g, 0), geometry(g, 1), geometry(g, 1),
        geometry(g, 2) };
    std::vector<float> out(arrays.at("q").floats.size());
    relativePositionAttention(arrays.at("q").floats.data(), arrays.at("k").floats.data(),
        arrays.at("v").floats.data(), arrays.at("p").floats.data(), arrays.at("u").floats.data(),
        arrays.at("w").floats.data(), out.data(), shape, testPool(), kernels());
    expectNear(out, arrays.at("expected").floats, 1e-5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelReference,
    ::testing::Values(&portableKernels(), cpuHasAvx2() ? &avx2Kernels() : nullptr),
    [](const auto& info) { return info.index == 0 ? std::string("Portable") : std::string("Dispatched"); });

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
