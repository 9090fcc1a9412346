#include "Inference/HalfFloat.h"
#include "Inference/KernelTable.h"
#include "Inference/QuantScales.h"

#include <immintrin.h>

namespace tessary::inference {

namespace {

// Only these functions use AVX2: the inline helpers from the headers stay built for the baseline CPU, so the
// linker can never pick an AVX2 copy of them for the portable path.
#define TESSARY_AVX2 __attribute__((target("avx2,fma,f16c")))

TESSARY_AVX2 float horizontalSum(__m256 v)
{
    const __m128 quad = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 pair = _mm_add_ps(quad, _mm_movehl_ps(quad, quad));
    return _mm_cvtss_f32(_mm_add_ss(pair, _mm_movehdup_ps(pair)));
}

// Runs `Kernel<N>` for the row count given at run time, so the accumulators of each count stay in registers.
template <template <int> typename Kernel>
TESSARY_AVX2 void forCount(
    const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    switch (n) {
    case 1:
        return Kernel<1>::run(w, row, x, xStride, out);
    case 2:
        return Kernel<2>::run(w, row, x, xStride, out);
    case 3:
        return Kernel<3>::run(w, row, x, xStride, out);
    default:
        return Kernel<4>::run(w, row, x, xStride, out);
    }
}

// Rows of 16-bit or 32-bit floats: decode 8 values, multiply with each activation row.
template <typename Format, int N>
TESSARY_AVX2 void plainDots(
    const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
{
    const std::byte* values = w.row(row);
    const std::int64_t cols = w.cols();
    __m256 acc[N];
    for (int j = 0; j < N; ++j)
        acc[j] = _mm256_setzero_ps();
    std::int64_t k = 0;
    for (; k + 8 <= cols; k += 8) {
        const __m256 weights = Format::load(values, k);
        for (int j = 0; j < N; ++j)
            acc[j] = _mm256_fmadd_ps(weights, _mm256_loadu_ps(x + j * xStride + k), acc[j]);
    }
    for (int j = 0; j < N; ++j) {
        float sum = horizontalSum(acc[j]);
        for (std::int64_t t = k; t < cols; ++t)
            sum += Format::scalar(values, t) * x[j * xStride + t];
        out[j] = sum;
    }
}

template <int N> struct F32Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        plainDots<F32Dots, N>(w, row, x, xStride, out);
    }
    TESSARY_AVX2 static __m256 load(const std::byte* p, std::int64_t k)
    {
        return _mm256_loadu_ps(reinterpret_cast<const float*>(p) + k);
    }
    TESSARY_AVX2 static float scalar(const std::byte* p, std::int64_t k)
    {
        return reinterpret_cast<const float*>(p)[k];
    }
};

template <int N> struct F16Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        plainDots<F16Dots, N>(w, row, x, xStride, out);
    }
    TESSARY_AVX2 static __m256 load(const std::byte* p, std::int64_t k)
    {
        return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k)));
    }
    TESSARY_AVX2 static float scalar(const std::byte* p, std::int64_t k)
    {
        return halfToFloat(loadU16(p + 2 * k));
    }
};

template <int N> struct BF16Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        plainDots<BF16Dots, N>(w, row, x, xStride, out);
    }
    TESSARY_AVX2 static __m256 load(const std::byte* p, std::int64_t k)
    {
        const __m256i wide
            = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k)));
        return _mm256_castsi256_ps(_mm256_slli_epi32(wide, 16));
    }
    TESSARY_AVX2 static float scalar(const std::byte* p, std::int64_t k)
    {
        return bf16ToFloat(loadU16(p + 2 * k));
    }
};

TESSARY_AVX2 __m256 int8x8(const std::byte* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

template <int N> struct Q8Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        const std::byte* blocks = w.row(row);
        const std::int64_t blockCount = w.cols() / q8BlockValues;
        __m256 acc[N];
        for (int j = 0; j < N; ++j)
            acc[j] = _mm256_setzero_ps();
        for (std::int64_t b = 0; b < blockCount; ++b) {
            const std::byte* block = blocks + b * q8BlockBytes;
            const __m256 scale = _mm256_set1_ps(_cvtsh_ss(loadU16(block)));
            __m256 weights[4];
            for (int part = 0; part < 4; ++part)
                weights[part] = int8x8(block + 2 + 8 * part);
            // The block's sum is scaled once; the accumulator then waits on one multiply-add per block.
            for (int j = 0; j < N; ++j) {
                const float* xj = x + j * xStride + b * q8BlockValues;
                __m256 sum = _mm256_mul_ps(weights[0], _mm256_loadu_ps(xj));
                for (int part = 1; part < 4; ++part)
                    sum = _mm256_fmadd_ps(weights[part], _mm256_loadu_ps(xj + 8 * part), sum);
                acc[j] = _mm256_fmadd_ps(sum, scale, acc[j]);
            }
        }
        for (int j = 0; j < N; ++j)
            out[j] = horizontalSum(acc[j]);
    }
};

// Eight values of one group from 32 bits of 4-bit codes or 64 bits of 8-bit codes.
template <int Bits> TESSARY_AVX2 __m256 codes(const std::byte* p)
{
    if constexpr (Bits == 4) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
        const __m256i nibbles = _mm256_and_si256(
            _mm256_srlv_epi32(_mm256_set1_epi32(int(word)), shifts), _mm256_set1_epi32(0xf));
        return _mm256_cvtepi32_ps(nibbles);
    } else {
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
}

template <int Bits> struct AffineDots {
    template <int N> struct Of {
        TESSARY_AVX2 static void run(
            const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
        {
            constexpr std::int64_t bytesPerEight = Bits;
            const AffineGroups& groups = w.groups();
            const std::byte* codesRow = w.row(row);
            __m256 acc[N];
            __m256 odd[N];
            for (int j = 0; j < N; ++j) {
                acc[j] = _mm256_setzero_ps();
                odd[j] = _mm256_setzero_ps();
            }
            for (std::int64_t g = 0; g < groups.groupsPerRow; ++g) {
                const __m256 scale = _mm256_set1_ps(groupValue(groups, groups.scales, row, g));
                const __m256 bias = _mm256_set1_ps(groupValue(groups, groups.biases, row, g));
                const std::int64_t first = g * groups.groupSize;
                // Groups hold a multiple of 32 values: two chains of 8 values each halve the wait on the
                // adds.
                for (std::int64_t k = first; k < first + groups.groupSize; k += 16) {
                    const __m256 low
                        = _mm256_fmadd_ps(codes<Bits>(codesRow + k / 8 * bytesPerEight), scale, bias);
                    const __m256 high
                        = _mm256_fmadd_ps(codes<Bits>(codesRow + (k / 8 + 1) * bytesPerEight), scale, bias);
                    for (int j = 0; j < N; ++j) {
                        acc[j] = _mm256_fmadd_ps(low, _mm256_loadu_ps(x + j * xStride + k), acc[j]);
                        odd[j] = _mm256_fmadd_ps(high, _mm256_loadu_ps(x + j * xStride + k + 8), odd[j]);
                    }
                }
            }
            for (int j = 0; j < N; ++j)
                out[j] = horizontalSum(_mm256_add_ps(acc[j], odd[j]));
        }
    };
};

template <int N> using Affine4Dots = AffineDots<4>::Of<N>;
template <int N> using Affine8Dots = AffineDots<8>::Of<N>;

TESSARY_AVX2 float dot(const float* a, const float* b, std::int64_t n)
{
    __m256 acc = _mm256_setzero_ps();
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        acc = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), acc);
    float sum = horizontalSum(acc);
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

#undef TESSARY_AVX2

} // namespace

const KernelTable& avx2Kernels()
{
    static const KernelTable table { "avx2", forCount<F32Dots>, forCount<F16Dots>, forCount<BF16Dots>,
        forCount<Q8Dots>, forCount<Affine4Dots>, forCount<Affine8Dots>, dot };
    return table;
}

} // namespace tessary::inference
