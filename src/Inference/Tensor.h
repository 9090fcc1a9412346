#pragma once

#include "Inference/AffineGroups.h"
#include "Inference/ElementType.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::inference {

// A read-only view of a tensor held elsewhere (usually a memory-mapped weight file). The shape lists the
// outermost dimension first; the last dimension is contiguous and the others are row-major over it. Matrices
// are read row by row: `rows()` is the product of all but the last dimension, `cols()` the last.
class Tensor {
public:
    Tensor() = default;
    Tensor(ElementType type, std::vector<std::int64_t> shape, const std::byte* data);

    // An affine-quantised matrix of `bits` (4 or 8) from its packed U32 words and its scales and biases
    // ([rows, cols / groupSize] each). Throws ModelFileError when the pieces do not fit together.
    static Tensor affine(
        const Tensor& packed, const Tensor& scales, const Tensor& biases, int bits, std::int64_t groupSize);

    // The bytes a tensor of this type and shape takes, or -1 when its row count, row size or total does not
    // fit in 64 bits (or its rows cannot form whole blocks). Readers check shapes from files with it.
    static std::int64_t checkedByteSize(ElementType type, const std::vector<std::int64_t>& shape);

    ElementType type() const { return m_type; }
    const std::vector<std::int64_t>& shape() const { return m_shape; }
    std::int64_t rank() const { return std::int64_t(m_shape.size()); }
    std::int64_t dim(std::int64_t i) const { return m_shape[std::size_t(i)]; }
    std::int64_t elementCount() const;
    std::int64_t rows() const;
    std::int64_t cols() const { return m_shape.empty() ? 1 : m_shape.back(); }
    std::int64_t rowBytes() const { return m_rowBytes; }
    // Bytes from one index to the next along each dimension. The last dimension of a block type (Q8_0,
    // affine) has no per-element address and reports 0.
    std::vector<std::int64_t> strides() const;
    std::int64_t byteSize() const { return rows() * m_rowBytes; }
    const std::byte* data() const { return m_data; }
    const std::byte* row(std::int64_t i) const { return m_data + i * m_rowBytes; }
    const AffineGroups& groups() const { return m_groups; }
    const float* floats() const { return reinterpret_cast<const float*>(m_data); }

private:
    ElementType m_type = ElementType::F32;
    std::vector<std::int64_t> m_shape;
    const std::byte* m_data = nullptr;
    std::int64_t m_rowBytes = 0;
    AffineGroups m_groups;
};

} // namespace tessary::inference
