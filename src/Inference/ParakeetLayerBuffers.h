#pragma once

#include <cstdint>
#include <memory>

namespace tessary::inference {

// The working buffers of the encoder layers for one take, allocated once and shared by every layer and
// sub-block in turn, so a long take's layers do not map fresh pages for each of them. Their values are left
// as the allocator gives them: every user writes what it reads.
struct ParakeetLayerBuffers {
    // length × width: a sub-block's normed input, then its output.
    std::unique_ptr<float[]> normed;
    // length × max(feed-forward width, 4 · width): the feed-forward's hidden rows; attention's queries, keys,
    // values and mixed rows; the convolution's expanded and gated rows.
    std::unique_ptr<float[]> wide;
    // (2 · length − 1) × width: the projected positions.
    std::unique_ptr<float[]> positions;

    ParakeetLayerBuffers(std::int64_t length, std::int64_t width, std::int64_t feedForwardWidth);
};

} // namespace tessary::inference
