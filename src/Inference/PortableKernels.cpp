#include "Inference/HalfFloat.h"
#include "Inference/KernelTable.h"
#include "Inference/QuantScales.h"

#include <cstring>

namespace tessary::inference {

namespace {

template <typename Decode>
void plainRowDots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out,
    std::int64_t elementBytes, Decode decode)
{
    const std::byte* values = w.row(row);
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t k = 0; k < w.cols(); ++k)
            sum += decode(values + k * elementBytes) * xj[k];
        out[j] = sum;
    }
}

void f32Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 4, [](const std::byte* p) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    });
}

void f16Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 2, [](const std::byte* p) { return halfToFloat(loadU16(p)); });
}

void bf16Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 2, [](const std::byte* p) { return bf16ToFloat(loadU16(p)); });
}

void q8Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    const std::byte* blocks = w.row(row);
    const std::int64_t blockCount = w.cols() / q8BlockValues;
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t b = 0; b < blockCount; ++b) {
            const std::byte* block = blocks + b * q8BlockBytes;
            const float scale = halfToFloat(loadU16(block));
            const auto* quants = reinterpret_cast<const std::int8_t*>(block + 2);
            float blockSum = 0.0f;
            for (int k = 0; k < q8BlockValues; ++k)
                blockSum += float(quants[k]) * xj[b * q8BlockValues + k];
            sum += scale * blockSum;
        }
        out[j] = sum;
    }
}

template <int Bits>
void affineDots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    constexpr int perWord = 32 / Bits;
    constexpr std::uint32_t mask = (1u << Bits) - 1;
    const AffineGroups& groups = w.groups();
    const std::byte* words = w.row(row);
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t g = 0; g < groups.groupsPerRow; ++g) {
            const float scale = groupValue(groups, groups.scales, row, g);
            const float bias = groupValue(groups, groups.biases, row, g);
            for (std::int64_t k = g * groups.groupSize; k < (g + 1) * groups.groupSize; ++k) {
                std::uint32_t word;
                std::memcpy(&word, words + (k / perWord) * 4, sizeof word);
                const float q = float((word >> ((k % perWord) * Bits)) & mask);
                sum += (scale * q + bias) * xj[k];
            }
        }
        out[j] = sum;
    }
}

float dot(const float* a, const float* b, std::int64_t n)
{
    float sum = 0.0f;
    for (std::int64_t i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace

const KernelTable& portableKernels()
{
    static const KernelTable table { "portable", f32Dots, f16Dots, bf16Dots, q8Dots, affineDots<4>,
        affineDots<8>, dot };
    return table;
}

} // namespace tessary::inference
