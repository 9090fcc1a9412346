#include "Polish/MLXPolishEngineError.h"

namespace tessary {

MLXPolishEngineError::MLXPolishEngineError(Case errorCase, std::string payload, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
    , payload_(std::move(payload))
{
}

MLXPolishEngineError MLXPolishEngineError::tierNotDeployed(const std::string& tier)
{
    return MLXPolishEngineError(Case::tierNotDeployed, tier, "Cleanup model '" + tier + "' is not on disk.");
}

MLXPolishEngineError MLXPolishEngineError::loadFailed(const std::string& message)
{
    return MLXPolishEngineError(Case::loadFailed, message, "Cleanup model load failed: " + message);
}

MLXPolishEngineError MLXPolishEngineError::contextOverflow()
{
    return MLXPolishEngineError(
        Case::contextOverflow, {}, "The selection is too long for this model. Select a smaller section.");
}

MLXPolishEngineError MLXPolishEngineError::truncatedGeneration()
{
    return MLXPolishEngineError(Case::truncatedGeneration, {}, "Cleanup model stopped early.");
}

} // namespace tessary
