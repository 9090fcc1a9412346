#pragma once

#include <cstdint>
#include <vector>

namespace tessary::inference {

// f32 activation rows laid out for 4-bit affine rows read 64 values (32 bytes, eight 32-bit words) at a time.
// Word l of such a run holds values 8l to 8l + 7, value 8l + s in bits 4s to 4s + 3, so shifting all eight
// words right by 4s gives, lane by lane, the codes of values s, 8 + s, …, 56 + s. Each run of the activations
// is kept in that order (place 8s + l holds value 8l + s): the kernel meets every code with its activation by
// plain loads, without a shuffle. The sums of each group of `groupSize` values go along for the bias term of
// w = s · q + b. The values themselves stay f32, so the products differ from exact ones only by f32 sums.
class RunOrderActivations {
public:
    static constexpr std::int64_t runValues = 64;

    // `rows` rows of `cols` values each, row after row; `cols` is a multiple of 64 and of `groupSize`.
    RunOrderActivations(const float* x, std::int64_t rows, std::int64_t cols, std::int64_t groupSize);

    std::int64_t cols() const { return m_cols; }
    std::int64_t groupSize() const { return m_groupSize; }
    // The row as given.
    const float* row(std::int64_t row) const { return m_x + row * m_cols; }
    const float* runs(std::int64_t row) const { return m_runs.data() + row * m_cols; }
    const float* sums(std::int64_t row) const { return m_sums.data() + row * (m_cols / m_groupSize); }

private:
    const float* m_x;
    std::int64_t m_cols;
    std::int64_t m_groupSize;
    std::vector<float> m_runs;
    std::vector<float> m_sums;
};

} // namespace tessary::inference
