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

} // namespace tessary::inference
