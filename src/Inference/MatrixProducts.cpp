#include "Inference/MatrixProducts.h"

#include "Inference/HalfFloat.h"
#include "Inference/QuantScales.h"

#include <algorithm>
#include <cassert>
#include <cblas.h>
#include <cstring>
#include <functional>

namespace tessary::inference {

namespace {

constexpr std::int64_t rowGrain = 16;
constexpr std::int64_t blasMinimumRows = 4;

RowDots dotsFor(const KernelTable& kernels, ElementType type)
{
    switch (type) {
    case ElementType::F32:
        return kernels.f32;
    case ElementType::F16:
        return kernels.f16;
    case ElementType::BF16:
        return kernels.bf16;
    case ElementType::Affine8:
        return kernels.affine8;
    default:
        return nullptr;
    }
}

Int8RowDots int8DotsFor(const KernelTable& kernels, ElementType type)
{
    switch (type) {
    case ElementType::Q8_0:
        return kernels.q8_0;
    case ElementType::Affine4:
        return kernels.affine4;
    default:
        return nullptr;
    }
}

// Runs dots(row, first, count, out) for every weight row and every group of up to four activation rows. The
// rows are split over the pool in chunks and walked in tiles of `rowGrain`: a tile's weights stay in cache
// while every group of activation rows passes over them.
void forRowsAndGroups(std::int64_t rows, std::int64_t n, float* y, ThreadPool& pool,
    const std::function<void(std::int64_t row, std::int64_t first, int count, float* out)>& dots)
{
    pool.parallelFor(rows, rowGrain, [&](std::int64_t begin, std::int64_t end) {
        float out[maximumRowDots];
        for (std::int64_t tile = begin; tile < end; tile += rowGrain) {
            const std::int64_t tileEnd = std::min(end, tile + rowGrain);
            for (std::int64_t first = 0; first < n; first += maximumRowDots) {
                const int count = int(std::min<std::int64_t>(maximumRowDots, n - first));
                for (std::int64_t r = tile; r < tileEnd; ++r) {
                    dots(r, first, count, out);
                    for (int t = 0; t < count; ++t)
                        y[(first + t) * rows + r] = out[t];
                }
            }
        }
    });
}

} // namespace

void matVec(const Tensor& w, const float* x, float* y, ThreadPool& pool, const KernelTable& kernels)
{
    matMul(w, x, 1, y, pool, kernels);
}

void matMul(
    const Tensor& w, const float* x, std::int64_t n, float* y, ThreadPool& pool, const KernelTable& kernels)
{
    const std::int64_t rows = w.rows();
    const std::int64_t cols = w.cols();
    if (w.type() == ElementType::F32 && n >= blasMinimumRows) {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(n), int(rows), int(cols), 1.0f, x, int(cols),
            w.floats(), int(cols), 0.0f, y, int(rows));
        return;
    }
    if (const Int8RowDots dots = int8DotsFor(kernels, w.type())) {
        const std::int64_t sumValues
            = w.type() == ElementType::Affine4 ? w.groups().groupSize : Int8Activations::blockValues;
        const Int8Activations activations(x, n, cols, sumValues);
        forRowsAndGroups(rows, n, y, pool, [&](std::int64_t row, std::int64_t first, int count, float* out) {
            dots(w, row, activations, first, count, out);
        });
        return;
    }
    const RowDots dots = dotsFor(kernels, w.type());
    assert(dots);
    forRowsAndGroups(rows, n, y, pool, [&](std::int64_t row, std::int64_t first, int count, float* out) {
        dots(w, row, x + first * cols, cols, count, out);
    });
}

void gemm(const float* a, const float* b, float* c, std::int64_t m, std::int64_t n, std::int64_t k)
{
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(m), int(n), int(k), 1.0f, a, int(k), b, int(n),
        0.0f, c, int(n));
}

void dequantizeRow(const Tensor& w, std::int64_t row, float* out)
{
    const std::byte* values = w.row(row);
    const std::int64_t cols = w.cols();
    switch (w.type()) {
    case ElementType::F32:
        std::memcpy(out, values, std::size_t(cols) * sizeof(float));
        return;
    case ElementType::F16:
        for (std::int64_t k = 0; k < cols; ++k)
            out[k] = halfToFloat(loadU16(values + 2 * k));
        return;
    case ElementType::BF16:
        for (std::int64_t k = 0; k < cols; ++k)
            out[k] = bf16ToFloat(loadU16(values + 2 * k));
        return;
    case ElementType::Q8_0:
        for (std::int64_t first = 0; first < cols; first += q8BlockValues) {
            const std::byte* block = values + first / q8BlockValues * q8BlockBytes;
            const float scale = halfToFloat(loadU16(block));
            for (std::int64_t k = 0; k < q8BlockValues; ++k)
                out[first + k] = scale * float(std::int8_t(block[2 + k]));
        }
        return;
    case ElementType::Affine4:
    case ElementType::Affine8: {
        const int bits = w.type() == ElementType::Affine4 ? 4 : 8;
        const AffineGroups& groups = w.groups();
        for (std::int64_t k = 0; k < cols; ++k) {
            std::uint32_t word;
            std::memcpy(&word, values + k * bits / 32 * 4, sizeof word);
            const float q = float((word >> (k % (32 / bits) * bits)) & ((1u << bits) - 1));
            const std::int64_t g = k / groups.groupSize;
            out[k]
                = groupValue(groups, groups.scales, row, g) * q + groupValue(groups, groups.biases, row, g);
        }
        return;
    }
    default:
        assert(false && "no float form for this element type");
    }
}

} // namespace tessary::inference
