#include "Inference/RotaryEmbedding.h"

#include <cassert>
#include <cmath>

namespace tessary::inference {

RotaryEmbedding::RotaryEmbedding(std::int64_t dimensions, float base, bool interleaved)
    : m_dimensions(dimensions)
    , m_interleaved(interleaved)
{
    assert(dimensions % 2 == 0);
    for (std::int64_t i = 0; i < dimensions / 2; ++i)
        m_frequencies.push_back(std::pow(double(base), -2.0 * double(i) / double(dimensions)));
}

void RotaryEmbedding::apply(float* x, std::int64_t tokens, std::int64_t heads, std::int64_t headSize,
    std::int64_t firstPosition) const
{
    assert(m_dimensions <= headSize);
    const std::int64_t half = m_dimensions / 2;
    for (std::int64_t t = 0; t < tokens; ++t) {
        for (std::int64_t i = 0; i < half; ++i) {
            const double angle = double(firstPosition + t) * m_frequencies[std::size_t(i)];
            const float cosine = float(std::cos(angle));
            const float sine = float(std::sin(angle));
            const std::int64_t first = m_interleaved ? 2 * i : i;
            const std::int64_t second = m_interleaved ? 2 * i + 1 : i + half;
            for (std::int64_t h = 0; h < heads; ++h) {
                float* head = x + (t * heads + h) * headSize;
                const float a = head[first];
                const float b = head[second];
                head[first] = a * cosine - b * sine;
                head[second] = a * sine + b * cosine;
            }
        }
    }
}

} // namespace tessary::inference
