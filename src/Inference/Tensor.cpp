#include "Inference/Tensor.h"

#include "Inference/ModelFileError.h"

#include <cassert>
#include <string>

namespace tessary::inference {

Tensor::Tensor(ElementType type, std::vector<std::int64_t> shape, const std::byte* data)
    : m_type(type)
    , m_shape(std::move(shape))
    , m_data(data)
    , m_rowBytes(rowByteSize(type, cols()))
{
    assert(m_rowBytes >= 0);
}

std::int64_t Tensor::elementCount() const
{
    return rows() * cols();
}

std::int64_t Tensor::rows() const
{
    std::int64_t count = 1;
    for (std::size_t i = 0; i + 1 < m_shape.size(); ++i)
        count *= m_shape[i];
    return count;
}

std::vector<std::int64_t> Tensor::strides() const
{
    std::vector<std::int64_t> result(m_shape.size());
    if (m_shape.empty())
        return result;
    const std::int64_t element = rowByteSize(m_type, 1);
    result.back() = element < 0 ? 0 : element;
    std::int64_t step = m_rowBytes;
    for (std::size_t i = m_shape.size() - 1; i-- > 0;) {
        result[i] = step;
        step *= m_shape[i];
    }
    return result;
}

std::int64_t Tensor::checkedByteSize(ElementType type, const std::vector<std::int64_t>& shape)
{
    std::int64_t rows = 1;
    for (std::size_t i = 0; i + 1 < shape.size(); ++i) {
        if (shape[i] < 0 || __builtin_mul_overflow(rows, shape[i], &rows))
            return -1;
    }
    const std::int64_t rowBytes = rowByteSize(type, shape.empty() ? 1 : shape.back());
    std::int64_t total = 0;
    if (rowBytes < 0 || __builtin_mul_overflow(rows, rowBytes, &total))
        return -1;
    return total;
}

Tensor Tensor::affine(
    const Tensor& packed, const Tensor& scales, const Tensor& biases, int bits, std::int64_t groupSize)
{
    if (bits != 4 && bits != 8)
        throw ModelFileError("quantisation bits", "are " + std::to_string(bits) + ", not 4 or 8");
    if (packed.type() != ElementType::U32 || packed.rank() != 2)
        throw ModelFileError("quantised weight", "is not a matrix of U32 words");
    const std::int64_t cols = packed.cols() * (32 / bits);
    if (groupSize <= 0 || groupSize % 32 != 0 || cols % groupSize != 0)
        throw ModelFileError("quantisation group size", "does not divide the rows into whole words");
    const std::vector<std::int64_t> groupShape { packed.dim(0), cols / groupSize };
    for (const Tensor* part : { &scales, &biases }) {
        if (part->shape() != groupShape)
            throw ModelFileError("quantisation scales", "do not have one value per group");
        if (part->type() != ElementType::F32 && part->type() != ElementType::F16
            && part->type() != ElementType::BF16)
            throw ModelFileError("quantisation scales", "are not F32, F16 or BF16");
    }
    if (scales.type() != biases.type())
        throw ModelFileError("quantisation biases", "differ in type from the scales");
    Tensor result(
        bits == 4 ? ElementType::Affine4 : ElementType::Affine8, { packed.dim(0), cols }, packed.data());
    result.m_groups = { scales.data(), biases.data(), scales.type(), groupSize, cols / groupSize };
    return result;
}

} // namespace tessary::inference
