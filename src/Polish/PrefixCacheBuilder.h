#pragma once

#include "Foundation/Async.h"
#include "Polish/GenerateParameters.h"
#include "Polish/KVCache.h"
#include "Polish/TokenID.h"

#include <vector>

namespace tessary {

class LanguageModel;

// The model's state after every id of `ids`: new caches for `parameters`, extended by forward passes of at
// most `step` ids each. Before every pass it lets queued work run and fails with CancellationError when the
// task was cancelled. Runs inside the model's exclusive access.
Async<KVCacheSet> buildPrefixCache(
    LanguageModel& model, const std::vector<TokenID>& ids, const GenerateParameters& parameters, int step);

} // namespace tessary
