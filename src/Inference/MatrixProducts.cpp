#include "Inference/MatrixProducts.h"

#include "Inference/HalfFloat.h"
#include "Inference/PulledPieces.h"
#include "Inference/QuantScales.h"
#include "Inference/RunOrderActivations.h"

#include <algorithm>
#include <cassert>
#include <cblas.h>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace tessary::inference {

namespace {

constexpr std::int64_t rowGrain = 16;
constexpr std::int64_t blasMinimumRows = 4;
// From this many activation rows, quantised weights are decoded into slices for OpenBLAS.
constexpr std::int64_t decodedBlasMinimumRows = 16;
// Weight values decoded at a time for OpenBLAS (16 MB of f32): each product then has thousands of output
// columns to split over OpenBLAS's threads, and the slice still fits the last-level cache of most machines.
constexpr std::int64_t decodedBlockValues = std::int64_t(1) << 22;

RowDots dotsFor(const KernelTable& kernels, ElementType type)
{
    switch (type) {
    case ElementType::Q8_0:
        return kernels.q8_0Float;
    case ElementType::Affine4:
        return kernels.affine4Float;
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

// One weight matrix of a product: its rows are [offset, offset + rows) of the rows of all the matrices of one
// loop, and dots(row, first, count, out) multiplies its row `row` with activation rows `first` onwards; or,
// where a tile kernel serves it, tiles(begin, end) computes its rows [begin, end) for every activation row.
struct ProductPart {
    std::int64_t offset;
    std::int64_t rows;
    float* y;
    std::function<void(std::int64_t row, std::int64_t first, int count, float* out)> dots;
    std::function<void(std::int64_t begin, std::int64_t end)> tiles = {};
};

// Rows [begin, end) of one part, walked in tiles of `rowGrain`: a tile's weights stay in cache while every
// group of up to four activation rows passes over them.
void runTiles(const ProductPart& part, std::int64_t begin, std::int64_t end, std::int64_t n)
{
    float out[maximumRowDots];
    for (std::int64_t tile = begin; tile < end; tile += rowGrain) {
        const std::int64_t tileEnd = std::min(end, tile + rowGrain);
        for (std::int64_t first = 0; first < n; first += maximumRowDots) {
            const int count = int(std::min<std::int64_t>(maximumRowDots, n - first));
            for (std::int64_t r = tile; r < tileEnd; ++r) {
                part.dots(r, first, count, out);
                for (int t = 0; t < count; ++t)
                    part.y[(first + t) * part.rows + r] = out[t];
            }
        }
    }
}

// The rows of every part split over the pool in one loop, as if the matrices were one. Many activation rows
// make long loops, whose rows go out a tile at a time to whichever thread comes free.
void forRowsAndGroups(const std::vector<ProductPart>& parts, std::int64_t n, ThreadPool& pool)
{
    const std::int64_t rows = parts.back().offset + parts.back().rows;
    const auto run = [&](std::int64_t begin, std::int64_t end) {
        for (const ProductPart& part : parts) {
            const std::int64_t from = std::max(begin, part.offset) - part.offset;
            const std::int64_t to = std::min(end, part.offset + part.rows) - part.offset;
            if (from < to && part.tiles)
                part.tiles(from, to);
            else if (from < to)
                runTiles(part, from, to, n);
        }
    };
    if (n > maximumRowDots)
        forPulledPieces(pool, rows, rowGrain, run);
    else
        pool.parallelFor(rows, rowGrain, run);
}

// The activations rounded to int8 for each matrix that needs them; matrices with the same group sums (and
// both 4-bit, or neither, for the nibble order of their codes) share one rounding.
class RoundedActivations {
public:
    // Many rows (a prompt) are rounded over the pool; a few are rounded on the calling thread, quicker than a
    // hand-off.
    RoundedActivations(const float* x, std::int64_t n, std::int64_t cols, ThreadPool& pool)
        : m_x(x)
        , m_n(n)
        , m_cols(cols)
        , m_pool(n >= decodedBlasMinimumRows ? &pool : nullptr)
    {
    }

    const Int8Activations& forWeights(const Tensor& w)
    {
        const bool affine = w.type() == ElementType::Affine4;
        const Form form { affine ? w.groups().groupSize : Int8Activations::blockValues, affine };
        if (m_rounded.empty() || m_forms.back() != form) {
            m_rounded.push_back(std::make_unique<Int8Activations>(
                m_x, m_n, m_cols, form.sumValues, form.nibbleOrder, m_pool));
            m_residuals.push_back(nullptr);
            m_forms.push_back(form);
        }
        return *m_rounded.back();
    }

    // What the rounding of forWeights(w) left over, x − x̂, rounded to int8 blocks in the same form.
    const Int8Activations& residualFor(const Tensor& w)
    {
        const Int8Activations& rounded = forWeights(w);
        if (!m_residuals.back())
            m_residuals.back() = std::make_unique<Int8Activations>(m_x, rounded, m_pool);
        return *m_residuals.back();
    }

private:
    const float* m_x;
    std::int64_t m_n;
    std::int64_t m_cols;
    ThreadPool* m_pool;
    std::vector<std::unique_ptr<Int8Activations>> m_rounded;
    std::vector<std::unique_ptr<Int8Activations>> m_residuals;
    struct Form {
        std::int64_t sumValues;
        bool nibbleOrder;
        bool operator==(const Form&) const = default;
    };

    std::vector<Form> m_forms;
};

// Rows [begin, end) of a 4-bit matrix against one activation row rounded to int8 (and its residual at split
// int8), written to y[begin, end): one kernel call per chunk of a matrix × vector product.
std::function<void(std::int64_t begin, std::int64_t end)> oneRowTiles(const Tensor& w,
    ActivationPrecision precision, RoundedActivations& rounded, const KernelTable& kernels, float* y)
{
    const Int8Activations& activations = rounded.forWeights(w);
    if (precision == ActivationPrecision::SplitInt8) {
        const Int8Activations& residual = rounded.residualFor(w);
        return [&w, &activations, &residual, range = kernels.affine4SplitRange, y](std::int64_t begin,
                   std::int64_t end) { range(w, begin, end, activations, residual, 0, y + begin); };
    }
    return [&w, &activations, range = kernels.affine4Range, y](
               std::int64_t begin, std::int64_t end) { range(w, begin, end, activations, 0, y + begin); };
}

// The activations in run order for each group size of the 4-bit matrices that read them so; consecutive
// matrices of one group size share one copy.
class OrderedActivations {
public:
    OrderedActivations(const float* x, std::int64_t n, std::int64_t cols)
        : m_x(x)
        , m_n(n)
        , m_cols(cols)
    {
    }

    const RunOrderActivations& forWeights(const Tensor& w)
    {
        const std::int64_t groupSize = w.groups().groupSize;
        if (m_ordered.empty() || m_ordered.back()->groupSize() != groupSize)
            m_ordered.push_back(std::make_unique<RunOrderActivations>(m_x, m_n, m_cols, groupSize));
        return *m_ordered.back();
    }

private:
    const float* m_x;
    std::int64_t m_n;
    std::int64_t m_cols;
    std::vector<std::unique_ptr<RunOrderActivations>> m_ordered;
};

// Whether a product of `n` activation rows with w goes through the run-order kernel: 4-bit weights against
// f32 activations, too few rows for decoded slices to pay off, and rows of whole runs.
bool readsInRunOrder(const Tensor& w, std::int64_t n, ActivationPrecision precision)
{
    return precision == ActivationPrecision::Float && w.type() == ElementType::Affine4
        && n < decodedBlasMinimumRows && w.cols() % RunOrderActivations::runValues == 0;
}

// Whether a product of `n` activation rows with w goes through the tile kernel: 4-bit weights against int8
// activations, more rows than one call of the row kernel takes.
bool tilesInt8(const Tensor& w, std::int64_t n, ActivationPrecision precision, const KernelTable& kernels)
{
    return precision == ActivationPrecision::Int8 && w.type() == ElementType::Affine4 && n > maximumRowDots
        && kernels.affine4Tiles;
}

// OpenBLAS on as many threads as `pool`: the process may hold pools of several sizes.
void useBlasThreadsOf(const ThreadPool& pool)
{
    if (openblas_get_num_threads() != int(pool.size()))
        openblas_set_num_threads(int(pool.size()));
}

// y (n × rows) = x · wᵀ for a quantised w, a block of weight rows at a time: the pool decodes the block into
// a buffer, then OpenBLAS multiplies it on its own threads. Decoding costs one pass over the weights, small
// against the 2 · n operations per weight of the product.
void decodedBlasProduct(const Tensor& w, const float* x, std::int64_t n, float* y, ThreadPool& pool)
{
    const std::int64_t rows = w.rows();
    const std::int64_t cols = w.cols();
    const std::int64_t blockRows = std::max(rowGrain, decodedBlockValues / cols);
    std::vector<float> block(static_cast<std::size_t>(std::min(rows, blockRows) * cols));
    useBlasThreadsOf(pool);
    for (std::int64_t first = 0; first < rows; first += blockRows) {
        const std::int64_t count = std::min(blockRows, rows - first);
        pool.parallelFor(count, rowGrain, [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t r = begin; r < end; ++r)
                dequantizeRow(w, first + r, block.data() + r * cols);
        });
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(n), int(count), int(cols), 1.0f, x,
            int(cols), block.data(), int(cols), 0.0f, y + first, int(rows));
    }
}

} // namespace

void matVec(const Tensor& w, const float* x, float* y, ThreadPool& pool, const KernelTable& kernels,
    ActivationPrecision precision)
{
    matMul(w, x, 1, y, pool, kernels, precision);
}

void matMul(const Tensor& w, const float* x, std::int64_t n, float* y, ThreadPool& pool,
    const KernelTable& kernels, ActivationPrecision precision)
{
    const Tensor* const weights[] = { &w };
    float* const outputs[] = { y };
    matMulEach(weights, x, n, outputs, pool, kernels, precision);
}

void matMulEach(std::span<const Tensor* const> ws, const float* x, std::int64_t n, std::span<float* const> ys,
    ThreadPool& pool, const KernelTable& kernels, ActivationPrecision precision)
{
    assert(ws.size() == ys.size() && !ws.empty());
    const std::int64_t cols = ws.front()->cols();
    RoundedActivations rounded(x, n, cols, pool);
    OrderedActivations ordered(x, n, cols);
    std::vector<ProductPart> parts;
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const Tensor& w = *ws[i];
        const std::int64_t rows = w.rows();
        assert(w.cols() == cols);
        if (w.type() == ElementType::F32 && n >= blasMinimumRows) {
            useBlasThreadsOf(pool);
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(n), int(rows), int(cols), 1.0f, x,
                int(cols), w.floats(), int(cols), 0.0f, ys[i], int(rows));
            continue;
        }
        const Int8RowDots dots
            = precision != ActivationPrecision::Float ? int8DotsFor(kernels, w.type()) : nullptr;
        if (!dots && w.type() != ElementType::F32 && n >= decodedBlasMinimumRows) {
            decodedBlasProduct(w, x, n, ys[i], pool);
            continue;
        }
        if (readsInRunOrder(w, n, precision)) {
            const RunOrderActivations& activations = ordered.forWeights(w);
            const RunOrderRowDots runDots = kernels.affine4Runs;
            parts.push_back({ offset, rows, ys[i],
                [&w, &activations, runDots](std::int64_t row, std::int64_t first, int count, float* out) {
                    runDots(w, row, activations, first, count, out);
                } });
        } else if (dots && precision == ActivationPrecision::SplitInt8) {
            const Int8Activations& activations = rounded.forWeights(w);
            const Int8Activations& residual = rounded.residualFor(w);
            const SplitInt8RowDots split = w.type() == ElementType::Affine4 ? kernels.affine4Split : nullptr;
            parts.push_back({ offset, rows, ys[i],
                [&w, &activations, &residual, dots, split](
                    std::int64_t row, std::int64_t first, int count, float* out) {
                    if (split)
                        return split(w, row, activations, residual, first, count, out);
                    float rest[maximumRowDots];
                    dots(w, row, activations, first, count, out);
                    dots(w, row, residual, first, count, rest);
                    for (int t = 0; t < count; ++t)
                        out[t] += rest[t];
                } });
        } else if (dots && tilesInt8(w, n, precision, kernels)) {
            const Int8Activations& activations = rounded.forWeights(w);
            const Int8TileDots tiles = kernels.affine4Tiles;
            float* const y = ys[i];
            parts.push_back({ offset, rows, y, nullptr,
                [&w, &activations, tiles, n, y, rows](std::int64_t begin, std::int64_t end) {
                    tiles(w, begin, end - begin, activations, 0, n, y + begin, rows);
                } });
        } else if (dots) {
            const Int8Activations& activations = rounded.forWeights(w);
            parts.push_back({ offset, rows, ys[i],
                [&w, &activations, dots](std::int64_t row, std::int64_t first, int count, float* out) {
                    dots(w, row, activations, first, count, out);
                } });
        } else {
            const RowDots rowDots = dotsFor(kernels, w.type());
            assert(rowDots);
            parts.push_back({ offset, rows, ys[i],
                [&w, x, cols, rowDots](std::int64_t row, std::int64_t first, int count, float* out) {
                    rowDots(w, row, x + first * cols, cols, count, out);
                } });
        }
        if (n == 1 && precision != ActivationPrecision::Float && w.type() == ElementType::Affine4)
            parts.back().tiles = oneRowTiles(w, precision, rounded, kernels, ys[i]);
        offset += rows;
    }
    if (!parts.empty())
        forRowsAndGroups(parts, n, pool);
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
