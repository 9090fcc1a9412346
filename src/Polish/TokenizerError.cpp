#include "Polish/TokenizerError.h"

namespace tessary {

TokenizerError::TokenizerError(Case errorCase, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
{
}

TokenizerError TokenizerError::missingChatTemplate()
{
    return TokenizerError(Case::missingChatTemplate, "The tokenizer has no chat template.");
}

TokenizerError TokenizerError::loadFailed(const std::string& detail)
{
    return TokenizerError(Case::loadFailed, "Couldn't load the tokenizer: " + detail);
}

} // namespace tessary
