#include "Inference/ParakeetTensors.h"

#include "Inference/ModelFileError.h"
#include "Inference/Normalization.h"

#include <algorithm>
#include <cblas.h>

namespace tessary::inference {

namespace {

constexpr float parakeetNormEpsilon = 1e-5f;
// From this many activation rows on, a weight is multiplied by OpenBLAS slice by slice (a quantised one
// decoded to f32 first), which outruns decoding it again for every four rows.
constexpr std::int64_t parakeetBlasRows = 16;
// Weight rows per tile of such a product (twice as many once the activations fill a block) and activation
// rows per block.
constexpr std::int64_t parakeetSliceRows = 64;
constexpr std::int64_t parakeetTileActivations = 256;

// Weight rows per slice of a product of one block of activations, whose tiles are its slices: of the sizes
// from half to one and a half times the usual one (in steps of 8), the one whose rounds of tiles over the
// pool's threads take the fewest weight rows in all, the usual size or else the larger among equals. Slices
// of 64 rows of a 1024-row weight make 16 tiles, three rounds on 6 threads with the third a third idle;
// slices of 88 make 12, two full rounds.
std::int64_t parakeetShortSliceRows(std::int64_t rows, std::int64_t threads)
{
    const auto longest = [&](std::int64_t size) {
        const std::int64_t slices = (rows + size - 1) / size;
        return (slices + threads - 1) / threads * size;
    };
    std::int64_t best = parakeetSliceRows;
    for (std::int64_t size = parakeetSliceRows / 2; size <= parakeetSliceRows * 3 / 2; size += 8)
        if (longest(size) < longest(best)
            || (longest(size) == longest(best) && size > best && best != parakeetSliceRows))
            best = size;
    return best;
}

std::string parakeetShapeText(const std::vector<std::int64_t>& shape)
{
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

} // namespace

const Tensor& requireParakeetTensor(
    const GGUFFile& file, const std::string& name, const std::vector<std::int64_t>& shape, bool f32Only)
{
    const Tensor& tensor = file.tensor(name);
    if (tensor.shape() != shape)
        throw ModelFileError("tensor '" + name + "'",
            "has shape " + parakeetShapeText(tensor.shape()) + ", not " + parakeetShapeText(shape));
    if (f32Only && tensor.type() != ElementType::F32)
        throw ModelFileError("tensor '" + name + "'", "is not F32");
    return tensor;
}

const float* optionalParakeetFloats(
    const GGUFFile& file, const std::string& name, const std::vector<std::int64_t>& shape)
{
    if (!file.tensors().contains(name))
        return nullptr;
    return requireParakeetTensor(file, name, shape, true).floats();
}

const float* requireParakeetFloats(
    const GGUFFile& file, const std::string& name, const std::vector<std::int64_t>& shape)
{
    return requireParakeetTensor(file, name, shape, true).floats();
}

ParakeetLinear ParakeetLinear::read(const GGUFFile& file, const std::string& prefix, std::int64_t outputs,
    std::int64_t inputs, ActivationPrecision precision)
{
    const Tensor& weight = requireParakeetTensor(file, prefix + ".weight", { outputs, inputs });
    switch (weight.type()) {
    case ElementType::F32:
    case ElementType::F16:
    case ElementType::BF16:
    case ElementType::Q8_0:
        break;
    default:
        throw ModelFileError("tensor '" + prefix + ".weight'", "is not of a weight type");
    }
    return { &weight, optionalParakeetFloats(file, prefix + ".bias", { outputs }), precision };
}

void ParakeetLinear::apply(const float* x, std::int64_t n, float* y, ThreadPool& pool) const
{
    if (n >= parakeetBlasRows) {
        applyTiled(x, n, y, pool);
        return;
    }
    matMul(*weight, x, n, y, pool, dispatchedKernels(), precision);
    if (!bias)
        return;
    const std::int64_t width = outputs();
    for (std::int64_t r = 0; r < n; ++r)
        for (std::int64_t i = 0; i < width; ++i)
            y[r * width + i] += bias[i];
}

void ParakeetLinear::applyTiled(const float* x, std::int64_t n, float* y, ThreadPool& pool) const
{
    const std::int64_t rows = weight->rows();
    const std::int64_t cols = weight->cols();
    const bool decoded = weight->type() == ElementType::F32;
    // Each tile is one OpenBLAS product on its own thread, which copies both of its blocks into its own
    // layout: tiles of many activation rows by many weight rows spend less of their time copying, and
    // blocks of activations keep a long take's rows in cache. Tiles run weight slice by weight slice, and
    // a quantised slice is decoded into a buffer that stays in the core's cache once for the run of tiles
    // that share it on that thread.
    const std::int64_t sliceRows
        = n < parakeetTileActivations ? parakeetShortSliceRows(rows, pool.size()) : 2 * parakeetSliceRows;
    const std::int64_t blocks = (n + parakeetTileActivations - 1) / parakeetTileActivations;
    const std::int64_t slices = (rows + sliceRows - 1) / sliceRows;
    pool.parallelFor(slices * blocks, 1, [&](std::int64_t begin, std::int64_t end) {
        thread_local std::vector<float> slice;
        std::int64_t decodedSlice = -1;
        for (std::int64_t tile = begin; tile < end; ++tile) {
            const std::int64_t first = (tile / blocks) * sliceRows;
            const std::int64_t count = std::min(sliceRows, rows - first);
            if (!decoded && decodedSlice != tile / blocks) {
                slice.resize(static_cast<std::size_t>(count * cols));
                for (std::int64_t r = 0; r < count; ++r)
                    dequantizeRow(*weight, first + r, slice.data() + r * cols);
                decodedSlice = tile / blocks;
            }
            const float* values = decoded ? weight->floats() + first * cols : slice.data();
            const std::int64_t row = (tile % blocks) * parakeetTileActivations;
            const std::int64_t height = std::min(parakeetTileActivations, n - row);
            float* out = y + row * rows + first;
            // The bias is the product's starting value, so OpenBLAS adds to it instead of clearing the tile.
            if (bias)
                for (std::int64_t r = 0; r < height; ++r)
                    std::copy_n(bias + first, count, out + r * rows);
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(height), int(count), int(cols), 1.0f,
                x + row * cols, int(cols), values, int(cols), bias ? 1.0f : 0.0f, out, int(rows));
        }
    });
}

ParakeetNorm ParakeetNorm::read(const GGUFFile& file, const std::string& prefix, std::int64_t width)
{
    return { requireParakeetFloats(file, prefix + ".weight", { width }),
        requireParakeetFloats(file, prefix + ".bias", { width }) };
}

void ParakeetNorm::apply(const float* x, float* out, std::int64_t rows, std::int64_t width) const
{
    layerNorm(x, gamma, beta, out, rows, width, parakeetNormEpsilon);
}

} // namespace tessary::inference
