#pragma once

#include "Inference/AttentionShape.h"
#include "Inference/KernelTable.h"
#include "Inference/ThreadPool.h"

namespace tessary::inference {

// Causal scaled dot-product attention with grouped key/value heads. The queries are the last queryLength
// positions of the keyLength keys (a cache of earlier keys comes first), so query t sees keys up to
// keyLength − queryLength + t. out has the queries' layout.
void causalAttention(const float* q, const float* k, const float* v, float* out, const AttentionShape& shape,
    ThreadPool& pool, const KernelTable& kernels = dispatchedKernels());

// Full attention with a relative-position term (queries and keys of one length T, one head count):
// score(i, j) = ((q_i + u)·k_j + (q_i + w)·p_{T−1−i+j}) / √headSize, where p holds 2T − 1 position
// vectors (relative distance T − 1 first, down to −(T − 1)), laid out like the keys, and u and w are
// per-head biases (heads × headSize).
void relativePositionAttention(const float* q, const float* k, const float* v, const float* positions,
    const float* contentBias, const float* positionBias, float* out, const AttentionShape& shape,
    ThreadPool& pool, const KernelTable& kernels = dispatchedKernels());

} // namespace tessary::inference
