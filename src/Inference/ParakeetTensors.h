#pragma once

#include "Inference/ActivationPrecision.h"
#include "Inference/GGUFFile.h"
#include "Inference/MatrixProducts.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::inference {

// The tensor of that name with exactly that shape; a missing tensor, another shape or (for `f32Only`) a
// quantised type throws ModelFileError naming it.
const Tensor& requireParakeetTensor(const GGUFFile& file, const std::string& name,
    const std::vector<std::int64_t>& shape, bool f32Only = false);
// The F32 values of a tensor of that shape, or nullptr when the file has no tensor of that name.
const float* optionalParakeetFloats(
    const GGUFFile& file, const std::string& name, const std::vector<std::int64_t>& shape);
const float* requireParakeetFloats(
    const GGUFFile& file, const std::string& name, const std::vector<std::int64_t>& shape);

// A linear layer y = W·x + b over rows of activations; the bias is optional.
struct ParakeetLinear {
    const Tensor* weight = nullptr;
    const float* bias = nullptr;
    // For products of fewer rows than OpenBLAS takes.
    ActivationPrecision precision = ActivationPrecision::Float;

    // `<prefix>.weight` (outputs × inputs, any element type) and an optional `<prefix>.bias`.
    static ParakeetLinear read(const GGUFFile& file, const std::string& prefix, std::int64_t outputs,
        std::int64_t inputs, ActivationPrecision precision);

    std::int64_t outputs() const { return weight->rows(); }
    // y (n × outputs) from x (n × inputs).
    void apply(const float* x, std::int64_t n, float* y, ThreadPool& pool) const;

private:
    // apply for enough rows that OpenBLAS's products outrun decoding the weights for every few rows.
    void applyTiled(const float* x, std::int64_t n, float* y, ThreadPool& pool) const;
};

// A LayerNorm's scale and shift.
struct ParakeetNorm {
    const float* gamma = nullptr;
    const float* beta = nullptr;

    static ParakeetNorm read(const GGUFFile& file, const std::string& prefix, std::int64_t width);
    void apply(const float* x, float* out, std::int64_t rows, std::int64_t width) const;
};

} // namespace tessary::inference
