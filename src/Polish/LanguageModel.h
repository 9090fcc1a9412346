#pragma once

#include "Polish/GenerateParameters.h"
#include "Polish/KVCache.h"
#include "Polish/TokenArray.h"

#include <memory>
#include <optional>

namespace tessary {

class TokenIterator;

// A loaded model. Used only inside its container's exclusive access.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    // A new, empty cache for every layer.
    virtual KVCacheSet newCache(const GenerateParameters& parameters) = 0;
    // Runs the model over `tokens` with no carried state, extending every cache by their count. The output is
    // not kept.
    virtual void forward(const TokenArray& tokens, KVCacheSet& caches) = 0;
    // An iterator that prefills `input` on top of `caches` (new ones when none) and then yields tokens.
    virtual std::unique_ptr<TokenIterator> makeTokenIterator(
        const TokenArray& input, std::optional<KVCacheSet> caches, const GenerateParameters& parameters)
        = 0;
};

} // namespace tessary
