#include "Inference/ParakeetTensors.h"

#include "Inference/ModelFileError.h"
#include "Inference/Normalization.h"

#include <cblas.h>

namespace tessary::inference {

namespace {

constexpr float parakeetNormEpsilon = 1e-5f;
// From this many activation rows on, a weight is multiplied by OpenBLAS slice by slice (a quantised one
// decoded to f32 first), which outruns decoding it again for every four rows.
constexpr std::int64_t parakeetBlasRows = 16;
constexpr std::int64_t parakeetSliceRows = 64;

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
        const std::int64_t rows = weight->rows();
        const std::int64_t cols = weight->cols();
        const bool decoded = weight->type() == ElementType::F32;
        // Each task multiplies a slice of weight rows by OpenBLAS on its own thread; a quantised slice is
        // first decoded into a buffer that stays in the core's cache, so the weights are read once and never
        // written out whole.
        pool.parallelFor(rows, parakeetSliceRows, [&](std::int64_t begin, std::int64_t end) {
            thread_local std::vector<float> slice;
            const float* values = decoded ? weight->floats() + begin * cols : nullptr;
            if (!decoded) {
                slice.resize(static_cast<std::size_t>((end - begin) * cols));
                for (std::int64_t r = begin; r < end; ++r)
                    dequantizeRow(*weight, r, slice.data() + (r - begin) * cols);
                values = slice.data();
            }
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(n), int(end - begin), int(cols), 1.0f, x,
                int(cols), values, int(cols), 0.0f, y + begin, int(rows));
        });
    } else {
        matMul(*weight, x, n, y, pool, dispatchedKernels(), precision);
    }
    if (!bias)
        return;
    const std::int64_t width = outputs();
    for (std::int64_t r = 0; r < n; ++r)
        for (std::int64_t i = 0; i < width; ++i)
            y[r * width + i] += bias[i];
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
