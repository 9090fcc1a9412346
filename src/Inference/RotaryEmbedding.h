#pragma once

#include <cstdint>
#include <vector>

namespace tessary::inference {

// Rotary position embedding over the first `dimensions` values of each head. Pairs are (i, i + dimensions/2)
// by default, or neighbours (2i, 2i + 1) when `interleaved`. Frequencies are base^(−2i/dimensions).
class RotaryEmbedding {
public:
    RotaryEmbedding(std::int64_t dimensions, float base, bool interleaved = false);

    // Rotates x (tokens × heads × headSize) in place; token t sits at position firstPosition + t.
    void apply(float* x, std::int64_t tokens, std::int64_t heads, std::int64_t headSize,
        std::int64_t firstPosition) const;

private:
    std::int64_t m_dimensions;
    bool m_interleaved;
    std::vector<double> m_frequencies;
};

} // namespace tessary::inference
