#include "Inference/HalfFloat.h"
#include "Inference/Int8Activations.h"
#include "Inference/KernelTable.h"
#include "Inference/QuantScales.h"
#include "Inference/RunOrderActivations.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <vector>

namespace tessary::inference {

namespace {

// Only these functions use AVX2: the inline helpers from the headers stay built for the baseline CPU, so the
// linker can never pick an AVX2 copy of them for the portable path.
#define TESSARY_AVX2 __attribute__((target("avx2,fma,f16c")))
#define TESSARY_AVX2_INLINE __attribute__((target("avx2,fma,f16c"), always_inline)) inline

TESSARY_AVX2_INLINE float horizontalSum(__m256 v)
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

// Runs `Kernel<N>` for the activation row count given at run time, for the kernels on int8 activations.
template <template <int> typename Kernel>
TESSARY_AVX2 void forInt8Count(
    const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, int n, float* out)
{
    switch (n) {
    case 1:
        return Kernel<1>::run(w, row, x, first, out);
    case 2:
        return Kernel<2>::run(w, row, x, first, out);
    case 3:
        return Kernel<3>::run(w, row, x, first, out);
    default:
        return Kernel<4>::run(w, row, x, first, out);
    }
}

// Eight partial sums of Σ u[k] · s[k] over 32 byte pairs, u unsigned and s signed. The pair sums of
// maddubs stay below 2 · 128 · 127 < 2^15 for the codes given here, so they never saturate.
TESSARY_AVX2_INLINE __m256 byteProducts(__m256i unsignedBytes, __m256i signedBytes)
{
    const __m256i pairs = _mm256_maddubs_epi16(unsignedBytes, signedBytes);
    return _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, _mm256_set1_epi16(1)));
}

TESSARY_AVX2_INLINE __m256i loadBlock(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Weights are read once, row after row; the hardware prefetcher stops at each 4 KiB page, so the kernels ask
// for the line one page ahead (about 64 bytes per call).
TESSARY_AVX2_INLINE void prefetchAhead(const std::byte* p)
{
    constexpr std::int64_t distance = 4096;
    _mm_prefetch(reinterpret_cast<const char*>(p + distance), _MM_HINT_T0);
}

// The activation rows `first` to `first + N - 1` one kernel call reads.
template <int N> struct Int8Rows {
    TESSARY_AVX2 Int8Rows(const Int8Activations& x, std::int64_t first)
    {
        for (int j = 0; j < N; ++j) {
            codes[j] = x.codes(first + j);
            scales[j] = x.scales(first + j);
            sums[j] = x.sums(first + j);
            nibbleCodes[j] = x.nibbleOrderCodes(first + j);
            runScales[j] = x.runScales(first + j);
            combinedCodes[j] = x.combinedCodes(first + j);
        }
    }
    TESSARY_AVX2 __m256i block(int j, std::int64_t b) const
    {
        return loadBlock(codes[j] + b * Int8Activations::blockValues);
    }
    const std::int8_t* codes[N];
    const float* scales[N];
    const float* sums[N];
    const std::int8_t* nibbleCodes[N];
    const float* runScales[N];
    const std::int16_t* combinedCodes[N];
};

// Two sets of accumulators, so consecutive steps (even and odd blocks of Q8_0; block pairs and lone blocks of
// 4-bit groups) do not wait on each other's adds.
template <int N> struct Accumulators {
    TESSARY_AVX2 Accumulators()
    {
        for (int j = 0; j < N; ++j)
            even[j] = odd[j] = _mm256_setzero_ps();
    }
    TESSARY_AVX2 float sum(int j) const { return horizontalSum(_mm256_add_ps(even[j], odd[j])); }
    __m256 even[N];
    __m256 odd[N];
};

// Q8_0 rows: maddubs multiplies unsigned by signed bytes, so the weight codes give their magnitude and move
// their sign onto the activation codes (|w| · (x · sign w) = w · x).
template <int N> struct Q8Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, float* out)
    {
        const std::byte* blocks = w.row(row);
        const Int8Rows<N> rows(x, first);
        Accumulators<N> acc;
        const std::int64_t count = x.blocksPerRow();
        std::int64_t b = 0;
        for (; b + 2 <= count; b += 2) {
            prefetchAhead(blocks + b * q8BlockBytes);
            addBlock(blocks, rows, b, acc.even);
            addBlock(blocks, rows, b + 1, acc.odd);
        }
        if (b < count)
            addBlock(blocks, rows, b, acc.even);
        for (int j = 0; j < N; ++j)
            out[j] = acc.sum(j);
    }
    TESSARY_AVX2_INLINE static void addBlock(
        const std::byte* blocks, const Int8Rows<N>& rows, std::int64_t b, __m256 (&acc)[N])
    {
        const std::byte* block = blocks + b * q8BlockBytes;
        const float weightScale = _cvtsh_ss(loadU16(block));
        const __m256i quants = loadBlock(block + 2);
        const __m256i magnitudes = _mm256_sign_epi8(quants, quants);
        for (int j = 0; j < N; ++j) {
            const __m256 products = byteProducts(magnitudes, _mm256_sign_epi8(rows.block(j, b), quants));
            acc[j] = _mm256_fmadd_ps(products, _mm256_set1_ps(weightScale * rows.scales[j][b]), acc[j]);
        }
    }
};

// The 32 codes of a 16-byte block of 4-bit values in order: byte i holds value 2i in its low nibble and value
// 2i + 1 in its high nibble. Widened to 16 bits, byte i is 0x00HL; or-ing in a copy shifted by 4 and masking
// gives 0x0H0L, the two codes as consecutive bytes.
TESSARY_AVX2_INLINE __m256i nibbles(const std::byte* p)
{
    const __m256i wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return _mm256_and_si256(_mm256_or_si256(wide, _mm256_slli_epi16(wide, 4)), _mm256_set1_epi16(0x0f0f));
}

// The scales and biases of affine groups in each of their types, read through a row's base pointer: one, or
// eight from index i on.
struct F16Scales {
    static constexpr std::int64_t bytes = 2;
    TESSARY_AVX2_INLINE static float at(const std::byte* p, std::int64_t i)
    {
        return _cvtsh_ss(loadU16(p + 2 * i));
    }
    TESSARY_AVX2_INLINE static __m256 eight(const std::byte* p, std::int64_t i)
    {
        return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)));
    }
};
struct BF16Scales {
    static constexpr std::int64_t bytes = 2;
    TESSARY_AVX2_INLINE static float at(const std::byte* p, std::int64_t i)
    {
        return bf16ToFloat(loadU16(p + 2 * i));
    }
    TESSARY_AVX2_INLINE static __m256 eight(const std::byte* p, std::int64_t i)
    {
        const __m256i wide
            = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)));
        return _mm256_castsi256_ps(_mm256_slli_epi32(wide, 16));
    }
};
struct F32Scales {
    static constexpr std::int64_t bytes = 4;
    TESSARY_AVX2_INLINE static float at(const std::byte* p, std::int64_t i)
    {
        float value;
        std::memcpy(&value, p + 4 * i, sizeof value);
        return value;
    }
    TESSARY_AVX2_INLINE static __m256 eight(const std::byte* p, std::int64_t i)
    {
        return _mm256_loadu_ps(reinterpret_cast<const float*>(p + 4 * i));
    }
};

// Σ_g b_g · sums[g] over the `count` groups of a row, eight groups at a time.
template <typename Scales>
TESSARY_AVX2_INLINE float biasTerm(const std::byte* biasRow, const float* sums, std::int64_t count)
{
    __m256 acc = _mm256_setzero_ps();
    std::int64_t g = 0;
    for (; g + 8 <= count; g += 8)
        acc = _mm256_fmadd_ps(Scales::eight(biasRow, g), _mm256_loadu_ps(sums + g), acc);
    float total = horizontalSum(acc);
    for (; g < count; ++g)
        total += Scales::at(biasRow, g) * sums[g];
    return total;
}

// The group of each block of a row in turn, counted instead of divided for every block.
struct GroupCursor {
    explicit GroupCursor(std::int64_t blocksPerGroup)
        : blocksPerGroup(blocksPerGroup)
        , left(blocksPerGroup)
    {
    }
    std::int64_t next()
    {
        const std::int64_t current = group;
        if (--left == 0) {
            ++group;
            left = blocksPerGroup;
        }
        return current;
    }
    std::int64_t blocksPerGroup;
    std::int64_t left;
    std::int64_t group = 0;
};

// 4-bit affine rows: w = s · q + b per group, so Σ w · x̂ = Σ_groups (s · Σ_blocks d · Σ q · c + b · Σ x̂),
// with c the activation codes and d their block scale. The codes are unsigned already; the bias terms come
// from the group sums of Int8Activations. Rows go by runs of 64 values, one 32-byte load each, against the
// activations in nibble order; a row of an odd number of blocks ends with a lone one.
template <typename Scales> struct RunGroupScales;
template <typename Scales> struct BlockGroupScales;

template <typename Scales, int N> struct Affine4Row {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, float* out)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* scaleRow = groups.scales + row * groups.groupsPerRow * Scales::bytes;
        if (groups.groupSize == Int8Activations::runValues
            && groups.groupsPerRow <= RunGroupScales<Scales>::mostGroups) {
            RunGroupScales<Scales> scales(scaleRow, groups.groupsPerRow);
            return runWith(w, row, x, first, out, scales);
        }
        BlockGroupScales<Scales> scales { scaleRow,
            GroupCursor(groups.groupSize / Int8Activations::blockValues) };
        runWith(w, row, x, first, out, scales);
    }

    template <typename GroupScales>
    TESSARY_AVX2_INLINE static void runWith(const Tensor& w, std::int64_t row, const Int8Activations& x,
        std::int64_t first, float* out, GroupScales& scales)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* packed = w.row(row);
        const Int8Rows<N> rows(x, first);
        Accumulators<N> acc;
        const std::int64_t runs = x.runsPerRow();
        std::int64_t r = 0;
        for (; r + 2 <= runs; r += 2) {
            prefetchAhead(packed + r * runBytes);
            addRun(packed, rows, scales.run(), r, acc.even);
            addRun(packed, rows, scales.run(), r + 1, acc.odd);
        }
        if (r < runs)
            addRun(packed, rows, scales.run(), r, acc.even);
        const std::int64_t lone = 2 * runs;
        if (lone < x.blocksPerRow())
            addBlock(packed, rows, _mm256_set1_ps(scales.block()), lone, acc.odd);
        const std::byte* biasRow = groups.biases + row * groups.groupsPerRow * Scales::bytes;
        for (int j = 0; j < N; ++j)
            out[j] = acc.sum(j) + biasTerm<Scales>(biasRow, rows.sums[j], groups.groupsPerRow);
    }

    static constexpr std::int64_t runBytes = Int8Activations::runValues / 2;

    // The group scales of the next run's two blocks, four lanes each; mostly one group holds both.
    TESSARY_AVX2_INLINE static __m256 runScale(const std::byte* scaleRow, GroupCursor& groups)
    {
        const std::int64_t firstGroup = groups.next();
        const std::int64_t secondGroup = groups.next();
        const float firstScale = Scales::at(scaleRow, firstGroup);
        if (firstGroup == secondGroup)
            return _mm256_set1_ps(firstScale);
        return _mm256_setr_m128(_mm_set1_ps(firstScale), _mm_set1_ps(Scales::at(scaleRow, secondGroup)));
    }

    // Byte i of a run holds value 2i (low nibble) and 2i + 1 (high nibble). The low nibbles meet the even
    // activation codes and the high ones the odd codes; the pair sums of both add up to the sums of values
    // 8l to 8l + 7 in 32-bit lane l, so lanes 0-3 belong to the run's first block and lanes 4-7 to its
    // second.
    TESSARY_AVX2_INLINE static void addRun(
        const std::byte* packed, const Int8Rows<N>& rows, __m256 scale, std::int64_t r, __m256 (&acc)[N])
    {
        const __m256i bytes = loadBlock(packed + r * runBytes);
        const __m256i mask = _mm256_set1_epi8(0x0f);
        const __m256i low = _mm256_and_si256(bytes, mask);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), mask);
        for (int j = 0; j < N; ++j) {
            const std::int8_t* codes = rows.nibbleCodes[j] + r * Int8Activations::runValues;
            // Each 16-bit sum holds at most 4 · 15 · 127 < 2^15.
            const __m256i pairs = _mm256_add_epi16(_mm256_maddubs_epi16(low, loadBlock(codes)),
                _mm256_maddubs_epi16(high, loadBlock(codes + Int8Activations::blockValues)));
            const __m256 products = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, _mm256_set1_epi16(1)));
            const __m256 blockScales = _mm256_loadu_ps(rows.runScales[j] + r * 8);
            acc[j] = _mm256_fmadd_ps(products, _mm256_mul_ps(blockScales, scale), acc[j]);
        }
    }
    // The last block of a row of an odd number of blocks.
    TESSARY_AVX2_INLINE static void addBlock(
        const std::byte* packed, const Int8Rows<N>& rows, __m256 scale, std::int64_t b, __m256 (&acc)[N])
    {
        const __m256i quants = nibbles(packed + b * Int8Activations::blockValues / 2);
        for (int j = 0; j < N; ++j) {
            const __m256 products = byteProducts(quants, rows.block(j, b));
            acc[j] = _mm256_fmadd_ps(
                products, _mm256_mul_ps(_mm256_broadcast_ss(rows.scales[j] + b), scale), acc[j]);
        }
    }
};

// The group scales of a row's runs in turn, where each group is one run of 64 values: no group boundary to
// look for inside a run, and the row's scales converted to floats eight at a time before its runs start, so
// each run only broadcasts its own (the same values Scales::at gives one by one).
template <typename Scales> struct RunGroupScales {
    static constexpr std::int64_t mostGroups = 256;

    TESSARY_AVX2_INLINE RunGroupScales(const std::byte* scaleRow, std::int64_t count)
    {
        std::int64_t g = 0;
        for (; g + 8 <= count; g += 8)
            _mm256_storeu_ps(scales + g, Scales::eight(scaleRow, g));
        for (; g < count; ++g)
            scales[g] = Scales::at(scaleRow, g);
    }
    TESSARY_AVX2_INLINE __m256 run() { return _mm256_broadcast_ss(scales + group++); }
    // A row of whole runs has no lone block.
    TESSARY_AVX2_INLINE float block() { return scales[group]; }
    float scales[mostGroups];
    std::int64_t group = 0;
};

// The same for groups of any multiple of 32 values: a run's two blocks may lie in two groups.
template <typename Scales> struct BlockGroupScales {
    TESSARY_AVX2_INLINE __m256 run() { return Affine4Row<Scales, 1>::runScale(scaleRow, cursor); }
    TESSARY_AVX2_INLINE float block() { return Scales::at(scaleRow, cursor.next()); }
    const std::byte* scaleRow;
    GroupCursor cursor;
};

template <int N> struct Affine4Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, float* out)
    {
        switch (w.groups().scaleType) {
        case ElementType::F16:
            return Affine4Row<F16Scales, N>::run(w, row, x, first, out);
        case ElementType::BF16:
            return Affine4Row<BF16Scales, N>::run(w, row, x, first, out);
        default:
            return Affine4Row<F32Scales, N>::run(w, row, x, first, out);
        }
    }
};

// Tiles of 4-bit affine weight rows against many activation rows rounded to int8 (a prompt's products): each
// run of a weight row is unpacked once for up to eight activation rows, and the runs go by chunks whose
// activations stay in the first-level cache while every weight row of the tile passes over them. Each pair of
// rows gets exactly the operations of Affine4Row in the same order: the even runs into one accumulator, the
// odd runs into the other (so the two sweep the runs separately), the lone block into the odd one, then their
// sum and the bias term. The weight scales of a run come as one float when a group holds whole runs, else as
// the eight lanes Affine4Row::runScale gives: `Spread` floats per run.
template <int N, int Spread> struct Affine4TileSweep {
    static constexpr std::int64_t runBytes = Int8Activations::runValues / 2;

    // sums[j] += the products of runs r, r + 2, … below `end` of one weight row with activation row j. The
    // sums are copied in and out: vector types may alias anything, so sums left in memory would be stored
    // back after every multiply-add.
    TESSARY_AVX2_INLINE static void run(const std::byte* packed, const float* weightScales,
        const Int8Rows<N>& rows, std::int64_t r, std::int64_t end, __m256 (&sums)[N])
    {
        __m256 acc[N];
        for (int j = 0; j < N; ++j)
            acc[j] = sums[j];
        const __m256i mask = _mm256_set1_epi8(0x0f);
        const __m256i ones = _mm256_set1_epi16(1);
        for (; r < end; r += 2) {
            const __m256i bytes = loadBlock(packed + r * runBytes);
            const __m256i low = _mm256_and_si256(bytes, mask);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), mask);
            const __m256 scale = Spread == 1 ? _mm256_broadcast_ss(weightScales + r)
                                             : _mm256_loadu_ps(weightScales + Spread * r);
            for (int j = 0; j < N; ++j) {
                const std::int8_t* codes = rows.nibbleCodes[j] + r * Int8Activations::runValues;
                // Each 16-bit sum holds at most 4 · 15 · 127 < 2^15.
                const __m256i pairs = _mm256_add_epi16(_mm256_maddubs_epi16(low, loadBlock(codes)),
                    _mm256_maddubs_epi16(high, loadBlock(codes + Int8Activations::blockValues)));
                const __m256 products = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, ones));
                const __m256 blockScales = _mm256_loadu_ps(rows.runScales[j] + r * 8);
                acc[j] = _mm256_fmadd_ps(products, _mm256_mul_ps(blockScales, scale), acc[j]);
            }
        }
        for (int j = 0; j < N; ++j)
            sums[j] = acc[j];
    }
};

constexpr std::int64_t affine4TileRows = 16;

// Up to 16 weight rows of a tile against N activation rows, the runs in chunks of 16 (1024 values): the
// accumulators of every pair wait in memory between chunks.
template <typename Scales, int N, int Spread> struct Affine4TileGroup {
    static constexpr std::int64_t chunkRuns = 16;

    // `weightScales` holds the tile's rows one after the other.
    TESSARY_AVX2 static void run(const Tensor& w, std::int64_t row, std::int64_t rows,
        const float* weightScales, const Int8Activations& x, std::int64_t first, float* out,
        std::int64_t outStride)
    {
        const AffineGroups& groups = w.groups();
        const Int8Rows<N> activations(x, first);
        const std::int64_t runs = x.runsPerRow();
        __m256 even[affine4TileRows][N];
        __m256 odd[affine4TileRows][N];
        for (std::int64_t i = 0; i < rows; ++i) {
            for (int j = 0; j < N; ++j)
                even[i][j] = odd[i][j] = _mm256_setzero_ps();
        }
        for (std::int64_t chunk = 0; chunk < runs; chunk += chunkRuns) {
            const std::int64_t end = std::min(runs, chunk + chunkRuns);
            for (std::int64_t i = 0; i < rows; ++i) {
                const std::byte* packed = w.row(row + i);
                const float* scales = weightScales + i * runs * Spread;
                Affine4TileSweep<N, Spread>::run(packed, scales, activations, chunk, end, even[i]);
                Affine4TileSweep<N, Spread>::run(packed, scales, activations, chunk + 1, end, odd[i]);
            }
        }
        const std::int64_t lone = 2 * runs;
        const std::int64_t blocksPerGroup = groups.groupSize / Int8Activations::blockValues;
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::byte* scaleRow = groups.scales + (row + i) * groups.groupsPerRow * Scales::bytes;
            if (lone < x.blocksPerRow())
                Affine4Row<Scales, N>::addBlock(w.row(row + i), activations,
                    _mm256_set1_ps(Scales::at(scaleRow, lone / blocksPerGroup)), lone, odd[i]);
            const std::byte* biasRow = groups.biases + (row + i) * groups.groupsPerRow * Scales::bytes;
            for (int j = 0; j < N; ++j)
                out[j * outStride + i] = horizontalSum(_mm256_add_ps(even[i][j], odd[i][j]))
                    + biasTerm<Scales>(biasRow, activations.sums[j], groups.groupsPerRow);
        }
    }
};

// Affine4TileGroup with its scale type and spread bound, for forTileCount.
template <typename Scales, int Spread> struct Affine4TileGroupOf {
    template <int N> using Group = Affine4TileGroup<Scales, N, Spread>;
};

// The weight scales of the runs of rows [row, row + rows), `Spread` floats per run: the group scale of a run
// (1), or that of its first block in lanes 0-3 and of its second in lanes 4-7 (8).
template <typename Scales, int Spread>
TESSARY_AVX2 void runScalesOf(
    const Tensor& w, std::int64_t row, std::int64_t rows, std::int64_t runs, float* to)
{
    const AffineGroups& groups = w.groups();
    const std::int64_t blocksPerGroup = groups.groupSize / Int8Activations::blockValues;
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::byte* scaleRow = groups.scales + (row + i) * groups.groupsPerRow * Scales::bytes;
        for (std::int64_t r = 0; r < runs; ++r, to += Spread) {
            const float firstScale = Scales::at(scaleRow, 2 * r / blocksPerGroup);
            if constexpr (Spread == 1) {
                *to = firstScale;
            } else {
                std::fill(to, to + 4, firstScale);
                std::fill(to + 4, to + 8, Scales::at(scaleRow, (2 * r + 1) / blocksPerGroup));
            }
        }
    }
}

// Runs `Group<N>` for the activation row count given at run time, up to eight.
template <template <int> typename Group, typename... Args>
TESSARY_AVX2 void forTileCount(int n, Args&&... args)
{
    switch (n) {
    case 1:
        return Group<1>::run(args...);
    case 2:
        return Group<2>::run(args...);
    case 3:
        return Group<3>::run(args...);
    case 4:
        return Group<4>::run(args...);
    case 5:
        return Group<5>::run(args...);
    case 6:
        return Group<6>::run(args...);
    case 7:
        return Group<7>::run(args...);
    default:
        return Group<8>::run(args...);
    }
}

template <typename Scales, int Spread>
TESSARY_AVX2 void affine4TilesOf(const Tensor& w, std::int64_t row, std::int64_t rows,
    const Int8Activations& x, std::int64_t first, std::int64_t n, float* out, std::int64_t outStride)
{
    const std::int64_t runs = x.runsPerRow();
    std::vector<float> scales(std::size_t(affine4TileRows * runs * Spread));
    for (std::int64_t tile = row; tile < row + rows; tile += affine4TileRows) {
        const std::int64_t count = std::min(affine4TileRows, row + rows - tile);
        runScalesOf<Scales, Spread>(w, tile, count, runs, scales.data());
        for (std::int64_t t = 0; t < n; t += 8) {
            forTileCount<Affine4TileGroupOf<Scales, Spread>::template Group>(
                int(std::min<std::int64_t>(8, n - t)), w, tile, count, scales.data(), x, first + t,
                out + (tile - row) + t * outStride, outStride);
        }
    }
}

TESSARY_AVX2 void affine4Tiles(const Tensor& w, std::int64_t row, std::int64_t rows, const Int8Activations& x,
    std::int64_t first, std::int64_t n, float* out, std::int64_t outStride)
{
    const bool wholeRuns = w.groups().groupSize % Int8Activations::runValues == 0;
    switch (w.groups().scaleType) {
    case ElementType::F16:
        return wholeRuns ? affine4TilesOf<F16Scales, 1>(w, row, rows, x, first, n, out, outStride)
                         : affine4TilesOf<F16Scales, 8>(w, row, rows, x, first, n, out, outStride);
    case ElementType::BF16:
        return wholeRuns ? affine4TilesOf<BF16Scales, 1>(w, row, rows, x, first, n, out, outStride)
                         : affine4TilesOf<BF16Scales, 8>(w, row, rows, x, first, n, out, outStride);
    default:
        return wholeRuns ? affine4TilesOf<F32Scales, 1>(w, row, rows, x, first, n, out, outStride)
                         : affine4TilesOf<F32Scales, 8>(w, row, rows, x, first, n, out, outStride);
    }
}

// 4-bit affine rows against activations rounded in two parts (ActivationPrecision::SplitInt8). The residual's
// block scale is the rounded block's over 254, so the integer products of a block add up exactly to
// Σ q · (254 · c + e) before they are scaled: each run's codes are unpacked once into 16-bit lanes and meet
// the sums 254 · c + e (Int8Activations::combinedCodes) in one multiply-add each, then one conversion, one
// scaling and one accumulation per run, as for plain int8 activations, and one pass over the biases with
// both roundings' group sums.
template <typename Scales, int N> struct Affine4SplitRow {
    using Row = Affine4Row<Scales, N>;

    TESSARY_AVX2 static void run(const Tensor& w, std::int64_t row, const Int8Activations& x,
        const Int8Activations& residual, std::int64_t first, float* out)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* scaleRow = groups.scales + row * groups.groupsPerRow * Scales::bytes;
        if (groups.groupSize == Int8Activations::runValues
            && groups.groupsPerRow <= RunGroupScales<Scales>::mostGroups) {
            RunGroupScales<Scales> scales(scaleRow, groups.groupsPerRow);
            return runWith(w, row, x, residual, first, out, scales);
        }
        BlockGroupScales<Scales> scales { scaleRow,
            GroupCursor(groups.groupSize / Int8Activations::blockValues) };
        runWith(w, row, x, residual, first, out, scales);
    }

    template <typename GroupScales>
    TESSARY_AVX2_INLINE static void runWith(const Tensor& w, std::int64_t row, const Int8Activations& x,
        const Int8Activations& residual, std::int64_t first, float* out, GroupScales& scales)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* packed = w.row(row);
        const Int8Rows<N> rows(x, first);
        const Int8Rows<N> rest(residual, first);
        Accumulators<N> acc;
        const std::int64_t runs = x.runsPerRow();
        std::int64_t r = 0;
        for (; r + 2 <= runs; r += 2) {
            prefetchAhead(packed + r * Row::runBytes);
            addRun(packed, rest, scales.run(), r, acc.even);
            addRun(packed, rest, scales.run(), r + 1, acc.odd);
        }
        if (r < runs)
            addRun(packed, rest, scales.run(), r, acc.even);
        const std::int64_t lone = 2 * runs;
        if (lone < x.blocksPerRow())
            addBlock(packed, rows, rest, _mm256_set1_ps(scales.block()), lone, acc.odd);
        const std::byte* biasRow = groups.biases + row * groups.groupsPerRow * Scales::bytes;
        for (int j = 0; j < N; ++j)
            out[j] = biasedSum(acc, j, biasRow, rows.sums[j], rest.sums[j], groups.groupsPerRow);
    }

    // The 32-bit sums Σ q · (254 · c + e) of eight lanes from the 16-bit pair sums of both roundings; each
    // stays below 8 · 15 · 127 · 255 < 2^31.
    TESSARY_AVX2_INLINE static __m256 combined(__m256i rounded, __m256i residual)
    {
        return _mm256_cvtepi32_ps(
            _mm256_add_epi32(_mm256_madd_epi16(rounded, _mm256_set1_epi16(Int8Activations::residualShare)),
                _mm256_madd_epi16(residual, _mm256_set1_epi16(1))));
    }

    // Word l of a run holds the codes of values 4l to 4l + 3, a nibble each. Masked and shifted into 16-bit
    // lanes, nibble t of every word meets the sums of values 4l + t; each multiply-add then leaves values 8m,
    // 8m + 4 (and so on for t) in 32-bit lane m, so the four add up to the sums of values 8m to 8m + 7 in
    // lane m, lanes 0-3 for the run's first block and 4-7 for its second. Each 32-bit sum stays below 8 · 15
    // · (254 · 127 + 127) < 2^22, exact in a float.
    TESSARY_AVX2_INLINE static void addRun(
        const std::byte* packed, const Int8Rows<N>& rest, __m256 scale, std::int64_t r, __m256 (&acc)[N])
    {
        const __m256i words = loadBlock(packed + r * Row::runBytes);
        const __m256i mask = _mm256_set1_epi16(0x000f);
        const __m256i nibble0 = _mm256_and_si256(words, mask);
        const __m256i nibble1 = _mm256_and_si256(_mm256_srli_epi16(words, 4), mask);
        const __m256i nibble2 = _mm256_and_si256(_mm256_srli_epi16(words, 8), mask);
        const __m256i nibble3 = _mm256_srli_epi16(words, 12);
        constexpr std::int64_t wordsPerRun = Int8Activations::runValues / 4;
        for (int j = 0; j < N; ++j) {
            const std::int16_t* sums = rest.combinedCodes[j] + r * Int8Activations::runValues;
            const __m256i first = _mm256_add_epi32(_mm256_madd_epi16(nibble0, loadBlock(sums)),
                _mm256_madd_epi16(nibble1, loadBlock(sums + wordsPerRun)));
            const __m256i second
                = _mm256_add_epi32(_mm256_madd_epi16(nibble2, loadBlock(sums + 2 * wordsPerRun)),
                    _mm256_madd_epi16(nibble3, loadBlock(sums + 3 * wordsPerRun)));
            const __m256 products = _mm256_cvtepi32_ps(_mm256_add_epi32(first, second));
            acc[j] = _mm256_fmadd_ps(
                products, _mm256_mul_ps(_mm256_loadu_ps(rest.runScales[j] + r * 8), scale), acc[j]);
        }
    }

    // The last block of a row of an odd number of blocks.
    TESSARY_AVX2_INLINE static void addBlock(const std::byte* packed, const Int8Rows<N>& rows,
        const Int8Rows<N>& rest, __m256 scale, std::int64_t b, __m256 (&acc)[N])
    {
        const __m256i quants = nibbles(packed + b * Int8Activations::blockValues / 2);
        for (int j = 0; j < N; ++j) {
            const __m256 products = combined(_mm256_maddubs_epi16(quants, rows.block(j, b)),
                _mm256_maddubs_epi16(quants, rest.block(j, b)));
            acc[j] = _mm256_fmadd_ps(
                products, _mm256_mul_ps(_mm256_broadcast_ss(rest.scales[j] + b), scale), acc[j]);
        }
    }

    // Activation row j's sum with Σ_g b_g · (sums[g] + restSums[g]), eight groups at a time in the same
    // vector.
    TESSARY_AVX2_INLINE static float biasedSum(const Accumulators<N>& acc, int j, const std::byte* biasRow,
        const float* sums, const float* restSums, std::int64_t count)
    {
        __m256 total = _mm256_add_ps(acc.even[j], acc.odd[j]);
        std::int64_t g = 0;
        for (; g + 8 <= count; g += 8)
            total = _mm256_fmadd_ps(Scales::eight(biasRow, g),
                _mm256_add_ps(_mm256_loadu_ps(sums + g), _mm256_loadu_ps(restSums + g)), total);
        float sum = horizontalSum(total);
        for (; g < count; ++g)
            sum += Scales::at(biasRow, g) * (sums[g] + restSums[g]);
        return sum;
    }
};

template <int N> struct Affine4SplitDots {
    TESSARY_AVX2 static void run(const Tensor& w, std::int64_t row, const Int8Activations& x,
        const Int8Activations& residual, std::int64_t first, float* out)
    {
        switch (w.groups().scaleType) {
        case ElementType::F16:
            return Affine4SplitRow<F16Scales, N>::run(w, row, x, residual, first, out);
        case ElementType::BF16:
            return Affine4SplitRow<BF16Scales, N>::run(w, row, x, residual, first, out);
        default:
            return Affine4SplitRow<F32Scales, N>::run(w, row, x, residual, first, out);
        }
    }
};

// Rows [begin, end) against one activation row: each row's product as its own call computes it, with the
// scale type chosen once for them all.
template <typename Scales>
TESSARY_AVX2 void affine4Rows(const Tensor& w, std::int64_t begin, std::int64_t end, const Int8Activations& x,
    std::int64_t first, float* out)
{
    for (std::int64_t row = begin; row < end; ++row)
        Affine4Row<Scales, 1>::run(w, row, x, first, out + (row - begin));
}

template <typename Scales>
TESSARY_AVX2 void affine4SplitRows(const Tensor& w, std::int64_t begin, std::int64_t end,
    const Int8Activations& x, const Int8Activations& residual, std::int64_t first, float* out)
{
    for (std::int64_t row = begin; row < end; ++row)
        Affine4SplitRow<Scales, 1>::run(w, row, x, residual, first, out + (row - begin));
}

TESSARY_AVX2 void affine4Range(const Tensor& w, std::int64_t begin, std::int64_t end,
    const Int8Activations& x, std::int64_t first, float* out)
{
    switch (w.groups().scaleType) {
    case ElementType::F16:
        return affine4Rows<F16Scales>(w, begin, end, x, first, out);
    case ElementType::BF16:
        return affine4Rows<BF16Scales>(w, begin, end, x, first, out);
    default:
        return affine4Rows<F32Scales>(w, begin, end, x, first, out);
    }
}

TESSARY_AVX2 void affine4SplitRange(const Tensor& w, std::int64_t begin, std::int64_t end,
    const Int8Activations& x, const Int8Activations& residual, std::int64_t first, float* out)
{
    switch (w.groups().scaleType) {
    case ElementType::F16:
        return affine4SplitRows<F16Scales>(w, begin, end, x, residual, first, out);
    case ElementType::BF16:
        return affine4SplitRows<BF16Scales>(w, begin, end, x, residual, first, out);
    default:
        return affine4SplitRows<F32Scales>(w, begin, end, x, residual, first, out);
    }
}

// Runs `Kernel<N>` for the activation row count given at run time, for the kernels on split activations.
template <template <int> typename Kernel>
TESSARY_AVX2 void forSplitCount(const Tensor& w, std::int64_t row, const Int8Activations& x,
    const Int8Activations& residual, std::int64_t first, int n, float* out)
{
    switch (n) {
    case 1:
        return Kernel<1>::run(w, row, x, residual, first, out);
    case 2:
        return Kernel<2>::run(w, row, x, residual, first, out);
    case 3:
        return Kernel<3>::run(w, row, x, residual, first, out);
    default:
        return Kernel<4>::run(w, row, x, residual, first, out);
    }
}

// 4-bit affine rows against f32 activations in run order (RunOrderActivations): the eight words of a run,
// shifted right by 4s and masked, are the codes of the activations at places 8s to 8s + 7. A run's products
// add up in two chains, are scaled by the group scales of its two halves and go into the alternating
// accumulators; Σ b · (group sums) comes last. Per 64 values that is one load of weights and, per activation
// row, eight loads and multiply-adds: the rows stream at the memory's pace.
template <typename Scales, int N> struct Affine4RunRow {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const RunOrderActivations& x, std::int64_t first, float* out)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* packed = w.row(row);
        const std::byte* scaleRow = groups.scales + row * groups.groupsPerRow * Scales::bytes;
        const float* runs[N];
        for (int j = 0; j < N; ++j)
            runs[j] = x.runs(first + j);
        Accumulators<N> acc;
        const std::int64_t count = w.cols() / RunOrderActivations::runValues;
        GroupCursor cursor(groups.groupSize / Int8Activations::blockValues);
        std::int64_t r = 0;
        for (; r + 2 <= count; r += 2) {
            prefetchAhead(packed + r * runBytes);
            addRun(packed, runs, Affine4Row<Scales, N>::runScale(scaleRow, cursor), r, acc.even);
            addRun(packed, runs, Affine4Row<Scales, N>::runScale(scaleRow, cursor), r + 1, acc.odd);
        }
        if (r < count)
            addRun(packed, runs, Affine4Row<Scales, N>::runScale(scaleRow, cursor), r, acc.even);
        const std::byte* biasRow = groups.biases + row * groups.groupsPerRow * Scales::bytes;
        for (int j = 0; j < N; ++j)
            out[j] = acc.sum(j) + biasTerm<Scales>(biasRow, x.sums(first + j), groups.groupsPerRow);
    }

    static constexpr std::int64_t runBytes = RunOrderActivations::runValues / 2;

    TESSARY_AVX2_INLINE static void addRun(const std::byte* packed, const float* const (&runs)[N],
        __m256 scale, std::int64_t r, __m256 (&acc)[N])
    {
        const __m256i words = loadBlock(packed + r * runBytes);
        const __m256i mask = _mm256_set1_epi32(0x0f);
        const std::int64_t base = r * RunOrderActivations::runValues;
        __m256 even[N];
        __m256 odd[N];
        for (int j = 0; j < N; ++j)
            even[j] = odd[j] = _mm256_setzero_ps();
        for (int s = 0; s < 8; s += 2) {
            const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 4 * s), mask));
            const __m256 high
                = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 4 * s + 4), mask));
            for (int j = 0; j < N; ++j) {
                even[j] = _mm256_fmadd_ps(low, _mm256_loadu_ps(runs[j] + base + 8 * s), even[j]);
                odd[j] = _mm256_fmadd_ps(high, _mm256_loadu_ps(runs[j] + base + 8 * s + 8), odd[j]);
            }
        }
        for (int j = 0; j < N; ++j)
            acc[j] = _mm256_fmadd_ps(_mm256_add_ps(even[j], odd[j]), scale, acc[j]);
    }
};

template <int N> struct Affine4RunDots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const RunOrderActivations& x, std::int64_t first, float* out)
    {
        switch (w.groups().scaleType) {
        case ElementType::F16:
            return Affine4RunRow<F16Scales, N>::run(w, row, x, first, out);
        case ElementType::BF16:
            return Affine4RunRow<BF16Scales, N>::run(w, row, x, first, out);
        default:
            return Affine4RunRow<F32Scales, N>::run(w, row, x, first, out);
        }
    }
};

// Runs `Kernel<N>` for the activation row count given at run time, for the kernels on run-order activations.
template <template <int> typename Kernel>
TESSARY_AVX2 void forRunOrderCount(
    const Tensor& w, std::int64_t row, const RunOrderActivations& x, std::int64_t first, int n, float* out)
{
    switch (n) {
    case 1:
        return Kernel<1>::run(w, row, x, first, out);
    case 2:
        return Kernel<2>::run(w, row, x, first, out);
    case 3:
        return Kernel<3>::run(w, row, x, first, out);
    default:
        return Kernel<4>::run(w, row, x, first, out);
    }
}

// Eight 8-bit codes as floats.
TESSARY_AVX2 __m256 bytesAsFloats(const std::byte* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// 8-bit affine rows, decoded to f32 in registers: their codes reach 255, too large for the pair sums of
// maddubs.
template <int N> struct Affine8Dots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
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
            // Groups hold a multiple of 32 values: two chains of 8 values each halve the wait on the adds.
            for (std::int64_t k = first; k < first + groups.groupSize; k += 16) {
                const __m256 low = _mm256_fmadd_ps(bytesAsFloats(codesRow + k), scale, bias);
                const __m256 high = _mm256_fmadd_ps(bytesAsFloats(codesRow + k + 8), scale, bias);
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

// Q8_0 rows against f32 activations: each block's 32 codes as four runs of 8 floats, times the activations,
// summed per block and scaled by the block's scale.
template <int N> struct Q8FloatDots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        const std::byte* blocks = w.row(row);
        const std::int64_t count = w.cols() / q8BlockValues;
        __m256 acc[N];
        for (int j = 0; j < N; ++j)
            acc[j] = _mm256_setzero_ps();
        for (std::int64_t b = 0; b < count; ++b) {
            const std::byte* block = blocks + b * q8BlockBytes;
            prefetchAhead(block);
            const __m256 scale = _mm256_set1_ps(_cvtsh_ss(loadU16(block)));
            __m256 codes[4];
            for (int part = 0; part < 4; ++part)
                codes[part] = _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + 2 + 8 * part))));
            const std::int64_t k = b * q8BlockValues;
            for (int j = 0; j < N; ++j) {
                const float* xj = x + j * xStride + k;
                __m256 blockSum = _mm256_mul_ps(codes[0], _mm256_loadu_ps(xj));
                for (int part = 1; part < 4; ++part)
                    blockSum = _mm256_fmadd_ps(codes[part], _mm256_loadu_ps(xj + 8 * part), blockSum);
                acc[j] = _mm256_fmadd_ps(blockSum, scale, acc[j]);
            }
        }
        for (int j = 0; j < N; ++j)
            out[j] = horizontalSum(acc[j]);
    }
};

// Eight 4-bit codes (four bytes; value 2i in the low nibble of byte i, 2i + 1 in the high one) as floats.
TESSARY_AVX2_INLINE __m256 nibblesAsFloats(const std::byte* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i values
        = _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(int(word)), shifts), _mm256_set1_epi32(0x0f));
    return _mm256_cvtepi32_ps(values);
}

// 4-bit affine rows against f32 activations, decoded to w = s · q + b in registers.
template <int N> struct Affine4FloatDots {
    TESSARY_AVX2 static void run(
        const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, float* out)
    {
        const AffineGroups& groups = w.groups();
        const std::byte* packed = w.row(row);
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
            prefetchAhead(packed + first / 2);
            // Groups hold a multiple of 32 values: two chains of 8 values each halve the wait on the adds.
            for (std::int64_t k = first; k < first + groups.groupSize; k += 16) {
                const __m256 low = _mm256_fmadd_ps(nibblesAsFloats(packed + k / 2), scale, bias);
                const __m256 high = _mm256_fmadd_ps(nibblesAsFloats(packed + k / 2 + 4), scale, bias);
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

// `Parts` times 8 values from `first` on, their sums in registers while every weighted row passes: eight
// chains of multiply-adds keep both units busy, where fewer would wait on each other's latency.
template <int Parts>
TESSARY_AVX2_INLINE void weightedSlice(
    const float* weights, std::int64_t count, const float* rows, std::int64_t stride, float* out)
{
    __m256 sums[Parts];
    for (int part = 0; part < Parts; ++part)
        sums[part] = _mm256_setzero_ps();
    for (std::int64_t j = 0; j < count; ++j) {
        const __m256 weight = _mm256_broadcast_ss(weights + j);
        const float* row = rows + j * stride;
        for (int part = 0; part < Parts; ++part)
            sums[part] = _mm256_fmadd_ps(weight, _mm256_loadu_ps(row + 8 * part), sums[part]);
    }
    for (int part = 0; part < Parts; ++part)
        _mm256_storeu_ps(out + 8 * part, sums[part]);
}

TESSARY_AVX2 void weightedSum(const float* weights, std::int64_t count, const float* rows,
    std::int64_t stride, std::int64_t width, float* out)
{
    std::int64_t first = 0;
    for (; first + 64 <= width; first += 64)
        weightedSlice<8>(weights, count, rows + first, stride, out + first);
    for (; first + 8 <= width; first += 8)
        weightedSlice<1>(weights, count, rows + first, stride, out + first);
    for (; first < width; ++first) {
        float sum = 0.0f;
        for (std::int64_t j = 0; j < count; ++j)
            sum += weights[j] * rows[j * stride + first];
        out[first] = sum;
    }
}

// The dot products of `query` with `Keys` rows, eight values of each at a time in a chain of its own; the
// width's last values (below a multiple of 8) come after the vector sums.
template <int Keys>
TESSARY_AVX2_INLINE void keyDots(
    const float* query, const float* rows, std::int64_t stride, std::int64_t width, __m256 (&acc)[Keys])
{
    for (int k = 0; k < Keys; ++k)
        acc[k] = _mm256_setzero_ps();
    for (std::int64_t d = 0; d + 8 <= width; d += 8) {
        const __m256 q = _mm256_loadu_ps(query + d);
        for (int k = 0; k < Keys; ++k)
            acc[k] = _mm256_fmadd_ps(q, _mm256_loadu_ps(rows + k * stride + d), acc[k]);
    }
}

float dotTail(const float* query, const float* row, std::int64_t width)
{
    float sum = 0.0f;
    for (std::int64_t d = width / 8 * 8; d < width; ++d)
        sum += query[d] * row[d];
    return sum;
}

// Eight keys at a time, each in a chain of its own, their eight sums gathered into one vector by pairwise
// additions; the last keys one by one.
TESSARY_AVX2 void scaledDots(const float* query, const float* rows, std::int64_t stride, std::int64_t count,
    std::int64_t width, float scale, float* out)
{
    std::int64_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const float* keys = rows + j * stride;
        __m256 acc[8];
        keyDots<8>(query, keys, stride, width, acc);
        const __m256 low = _mm256_hadd_ps(_mm256_hadd_ps(acc[0], acc[1]), _mm256_hadd_ps(acc[2], acc[3]));
        const __m256 high = _mm256_hadd_ps(_mm256_hadd_ps(acc[4], acc[5]), _mm256_hadd_ps(acc[6], acc[7]));
        __m256 sums
            = _mm256_add_ps(_mm256_permute2f128_ps(low, high, 0x20), _mm256_permute2f128_ps(low, high, 0x31));
        if (width % 8 != 0) {
            alignas(32) float tails[8];
            for (int k = 0; k < 8; ++k)
                tails[k] = dotTail(query, keys + k * stride, width);
            sums = _mm256_add_ps(sums, _mm256_load_ps(tails));
        }
        _mm256_storeu_ps(out + j, _mm256_mul_ps(sums, _mm256_set1_ps(scale)));
    }
    for (; j < count; ++j) {
        __m256 acc[1];
        keyDots<1>(query, rows + j * stride, stride, width, acc);
        out[j] = (horizontalSum(acc[0]) + dotTail(query, rows + j * stride, width)) * scale;
    }
}

TESSARY_AVX2 void halvesToFloats(const std::uint16_t* in, float* out, std::int64_t n)
{
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(out + i, _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))));
    for (; i < n; ++i)
        out[i] = _cvtsh_ss(in[i]);
}

// The roundings of activations give the portable kernels' codes to the bit, so they are compiled without FMA:
// no product may be fused with the sum that follows it into one rounding.
#define TESSARY_AVX2_ROUNDING __attribute__((target("avx2")))

TESSARY_AVX2_ROUNDING std::int32_t horizontalSumOfInts(__m256i v)
{
    const __m128i four = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i two = _mm_add_epi32(four, _mm_unpackhi_epi64(four, four));
    return _mm_cvtsi128_si32(_mm_add_epi32(two, _mm_shuffle_epi32(two, 1)));
}

TESSARY_AVX2_ROUNDING std::int32_t horizontalMaxOfInts(__m256i v)
{
    const __m128i four = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i two = _mm_max_epi32(four, _mm_unpackhi_epi64(four, four));
    return _mm_cvtsi128_si32(_mm_max_epi32(two, _mm_shuffle_epi32(two, 1)));
}

// A block's codes for a scale without a finite inverse (below the smallest normal float, or NaN): zero, as is
// their sum. False for any other scale.
TESSARY_AVX2_ROUNDING bool keptAtZero(float scale, std::int8_t* blockCodes, std::int32_t& codeSum)
{
    if (scale >= std::numeric_limits<float>::min())
        return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(blockCodes), _mm256_setzero_si256());
    codeSum = 0;
    return true;
}

// Four vectors of eight 32-bit codes within ±127 as 32 bytes in their order.
TESSARY_AVX2_ROUNDING __m256i packCodes(const __m256i (&codes)[4])
{
    const __m256i bytes
        = _mm256_packs_epi16(_mm256_packs_epi32(codes[0], codes[1]), _mm256_packs_epi32(codes[2], codes[3]));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// A block's 32 codes and their sum from its values times `inverse`, rounded to the nearest integer (ties to
// even, as the portable rounding) and kept within [low, high].
TESSARY_AVX2_ROUNDING std::int32_t storeRoundedCodes(
    const __m256 (&values)[4], __m256 inverse, __m256 low, __m256 high, std::int8_t* to)
{
    __m256i codes[4];
    __m256i sum = _mm256_setzero_si256();
    for (int k = 0; k < 4; ++k) {
        const __m256 rounded = _mm256_round_ps(
            _mm256_mul_ps(values[k], inverse), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        codes[k] = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(rounded, low), high));
        sum = _mm256_add_epi32(sum, codes[k]);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), packCodes(codes));
    return horizontalSumOfInts(sum);
}

TESSARY_AVX2_ROUNDING void roundInt8Blocks(
    const float* x, std::int64_t blocks, float* scales, std::int8_t* codes, std::int32_t* codeSums)
{
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const __m256 low = _mm256_set1_ps(-127.0f);
    const __m256 high = _mm256_set1_ps(127.0f);
    for (std::int64_t b = 0; b < blocks; ++b) {
        __m256 values[4];
        __m256i largest = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            values[k] = _mm256_loadu_ps(x + b * Int8Activations::blockValues + 8 * k);
            largest = _mm256_max_epi32(largest, _mm256_and_si256(_mm256_castps_si256(values[k]), magnitude));
        }
        const std::int32_t largestBits = horizontalMaxOfInts(largest);
        const float scale = largestBits < 0x7f800000 ? std::bit_cast<float>(largestBits) / 127.0f
                                                     : std::numeric_limits<float>::quiet_NaN();
        scales[b] = scale;
        std::int8_t* blockCodes = codes + b * Int8Activations::blockValues;
        if (keptAtZero(scale, blockCodes, codeSums[b]))
            continue;
        // The codes are within ±127 up to one rounding; the clamp only keeps the packing exact.
        codeSums[b] = storeRoundedCodes(values, _mm256_set1_ps(1.0f / scale), low, high, blockCodes);
    }
}

TESSARY_AVX2_ROUNDING void roundInt8Residuals(const float* x, std::int64_t blocks, const float* roundedScales,
    const std::int8_t* roundedCodes, float* scales, std::int8_t* codes, std::int32_t* codeSums)
{
    const __m256 low = _mm256_set1_ps(-127.0f);
    const __m256 high = _mm256_set1_ps(127.0f);
    for (std::int64_t b = 0; b < blocks; ++b) {
        const float roundedScale = roundedScales[b];
        const float scale = roundedScale / float(Int8Activations::residualShare);
        scales[b] = scale;
        std::int8_t* blockCodes = codes + b * Int8Activations::blockValues;
        if (keptAtZero(scale, blockCodes, codeSums[b]))
            continue;
        const std::int8_t* before = roundedCodes + b * Int8Activations::blockValues;
        const __m256 step = _mm256_set1_ps(roundedScale);
        __m256 left[4];
        for (int k = 0; k < 4; ++k) {
            const __m256 code = _mm256_cvtepi32_ps(
                _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(before + 8 * k))));
            left[k] = _mm256_sub_ps(
                _mm256_loadu_ps(x + b * Int8Activations::blockValues + 8 * k), _mm256_mul_ps(step, code));
        }
        codeSums[b] = storeRoundedCodes(left, _mm256_set1_ps(1.0f / scale), low, high, blockCodes);
    }
}

// The 64 codes of a run with the values 4j + t (j = 0 … 15) of each t side by side: t = 0 and 2 in the low
// and the high half of `evenNibbles`, t = 1 and 3 in those of `oddNibbles`.
TESSARY_AVX2_ROUNDING void codesByNibble(const std::int8_t* run, __m256i& evenNibbles, __m256i& oddNibbles)
{
    // In each 16-byte half, the bytes 4j + t gather in its 32-bit word t; the words then pair up across
    // halves and across the run's two 32-byte halves.
    const __m256i gather = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12,
        1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i first = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run)), gather), order);
    const __m256i second = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + 32)), gather), order);
    evenNibbles = _mm256_unpacklo_epi64(first, second);
    oddNibbles = _mm256_unpackhi_epi64(first, second);
}

// residualShare · c + e of 16 codes each, as 16-bit values.
TESSARY_AVX2_ROUNDING void storeCombined(__m128i rounded, __m128i residual, std::int16_t* to)
{
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_cvtepi8_epi16(rounded), _mm256_set1_epi16(Int8Activations::residualShare)),
        _mm256_cvtepi8_epi16(residual));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), sum);
}

TESSARY_AVX2_ROUNDING void combineInt8Codes(
    const std::int8_t* rounded, const std::int8_t* residual, std::int64_t runs, std::int16_t* to)
{
    constexpr std::int64_t wordsPerRun = Int8Activations::runValues / 4;
    for (std::int64_t run = 0; run < runs; ++run, to += Int8Activations::runValues) {
        __m256i codesEven, codesOdd, restEven, restOdd;
        codesByNibble(rounded + run * Int8Activations::runValues, codesEven, codesOdd);
        codesByNibble(residual + run * Int8Activations::runValues, restEven, restOdd);
        storeCombined(_mm256_castsi256_si128(codesEven), _mm256_castsi256_si128(restEven), to);
        storeCombined(_mm256_castsi256_si128(codesOdd), _mm256_castsi256_si128(restOdd), to + wordsPerRun);
        storeCombined(_mm256_extracti128_si256(codesEven, 1), _mm256_extracti128_si256(restEven, 1),
            to + 2 * wordsPerRun);
        storeCombined(_mm256_extracti128_si256(codesOdd, 1), _mm256_extracti128_si256(restOdd, 1),
            to + 3 * wordsPerRun);
    }
}

#undef TESSARY_AVX2_ROUNDING

// 2^e for exponents e of the normal range.
TESSARY_AVX2_INLINE __m256 powerOfTwo(__m256i e)
{
    return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_add_epi32(e, _mm256_set1_epi32(127)), 23));
}

// e^x of eight values: x = n·ln 2 + r with |r| ≤ ln 2 / 2, e^r by a degree-7 polynomial (about 1 ulp), times
// 2^n applied in two halves so that results below the normal range come out as subnormals and those beyond
// it as infinity. x is first held to [−110, 89], past which e^x is 0 or infinity in f32 anyway; a NaN stays
// a NaN.
TESSARY_AVX2_INLINE __m256 exponential(__m256 x)
{
    x = _mm256_min_ps(_mm256_set1_ps(89.0f), _mm256_max_ps(_mm256_set1_ps(-110.0f), x));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504088896341f)),
        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // ln 2 in two parts, the first with few enough bits that n times it is exact.
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), x);
    r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4f), r);
    __m256 p = _mm256_set1_ps(1.9875691500e-4f);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.3981999507e-3f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(8.3334519073e-3f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(4.1665795894e-2f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.6666665459e-1f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(5.0000001201e-1f));
    p = _mm256_fmadd_ps(p, _mm256_mul_ps(r, r), _mm256_add_ps(r, _mm256_set1_ps(1.0f)));
    const __m256i whole = _mm256_cvtps_epi32(n);
    const __m256i low = _mm256_srai_epi32(whole, 1);
    const __m256i high = _mm256_sub_epi32(whole, low);
    return _mm256_mul_ps(_mm256_mul_ps(p, powerOfTwo(low)), powerOfTwo(high));
}

// Eight values at a time; the last few go through a padded copy so that every value gets the same vector
// arithmetic wherever it stands.
TESSARY_AVX2_INLINE __m256 loadPart(const float* in, std::int64_t count)
{
    if (count == 8)
        return _mm256_loadu_ps(in);
    alignas(32) float part[8] = {};
    std::copy_n(in, count, part);
    return _mm256_load_ps(part);
}

TESSARY_AVX2_INLINE void storePart(float* out, __m256 v, std::int64_t count)
{
    if (count == 8) {
        _mm256_storeu_ps(out, v);
        return;
    }
    alignas(32) float part[8];
    _mm256_store_ps(part, v);
    std::copy_n(part, count, out);
}

// All bits set in the first `count` lanes, none in the others.
TESSARY_AVX2_INLINE __m256 firstLanes(std::int64_t count)
{
    return _mm256_castsi256_ps(
        _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

TESSARY_AVX2 float largest(const float* values, std::int64_t n)
{
    const __m256 lowest = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    __m256 top = lowest;
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        top = _mm256_max_ps(top, _mm256_loadu_ps(values + i));
    if (i < n)
        top = _mm256_max_ps(top, _mm256_blendv_ps(lowest, loadPart(values + i, n - i), firstLanes(n - i)));
    const __m128 quad = _mm_max_ps(_mm256_castps256_ps128(top), _mm256_extractf128_ps(top, 1));
    const __m128 pair = _mm_max_ps(quad, _mm_movehl_ps(quad, quad));
    return _mm_cvtss_f32(_mm_max_ss(pair, _mm_movehdup_ps(pair)));
}

TESSARY_AVX2 float exponentials(const float* x, float shift, float* out, std::int64_t n)
{
    __m256 sum = _mm256_setzero_ps();
    const __m256 by = _mm256_set1_ps(shift);
    for (std::int64_t i = 0; i < n; i += 8) {
        const std::int64_t count = std::min<std::int64_t>(8, n - i);
        const __m256 e = exponential(_mm256_sub_ps(loadPart(x + i, count), by));
        sum = _mm256_add_ps(sum, count == 8 ? e : _mm256_and_ps(e, firstLanes(count)));
        storePart(out + i, e, count);
    }
    return horizontalSum(sum);
}

// v · sigmoid(g) = v / (1 + e^−g).
TESSARY_AVX2_INLINE __m256 gated(__m256 v, __m256 g)
{
    const __m256 e = exponential(_mm256_sub_ps(_mm256_setzero_ps(), g));
    return _mm256_div_ps(v, _mm256_add_ps(_mm256_set1_ps(1.0f), e));
}

TESSARY_AVX2 void silu(const float* x, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; i += 8) {
        const std::int64_t count = std::min<std::int64_t>(8, n - i);
        const __m256 v = loadPart(x + i, count);
        storePart(out + i, gated(v, v), count);
    }
}

TESSARY_AVX2 void gatedValues(const float* values, const float* gates, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; i += 8) {
        const std::int64_t count = std::min<std::int64_t>(8, n - i);
        storePart(out + i, gated(loadPart(values + i, count), loadPart(gates + i, count)), count);
    }
}

#undef TESSARY_AVX2_INLINE
#undef TESSARY_AVX2

} // namespace

const KernelTable& avx2Kernels()
{
    static const KernelTable table { "avx2", forCount<F32Dots>, forCount<F16Dots>, forCount<BF16Dots>,
        forInt8Count<Q8Dots>, forInt8Count<Affine4Dots>, forCount<Affine8Dots>, forCount<Q8FloatDots>,
        forCount<Affine4FloatDots>, halvesToFloats, forRunOrderCount<Affine4RunDots>,
        forSplitCount<Affine4SplitDots>, affine4Tiles, weightedSum, scaledDots, affine4Range,
        affine4SplitRange, roundInt8Blocks, roundInt8Residuals, combineInt8Codes, largest, exponentials, silu,
        gatedValues };
    return table;
}

} // namespace tessary::inference
