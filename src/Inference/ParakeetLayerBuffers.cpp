#include "Inference/ParakeetLayerBuffers.h"

#include <algorithm>
#include <cstddef>

namespace tessary::inference {

ParakeetLayerBuffers::ParakeetLayerBuffers(
    std::int64_t length, std::int64_t width, std::int64_t feedForwardWidth)
    : normed(std::make_unique_for_overwrite<float[]>(std::size_t(length * width)))
    , wide(std::make_unique_for_overwrite<float[]>(
          std::size_t(length * std::max(feedForwardWidth, 4 * width))))
    , positions(std::make_unique_for_overwrite<float[]>(std::size_t((2 * length - 1) * width)))
{
}

} // namespace tessary::inference
