#include "Polish/LanguageModelError.h"

namespace tessary {

LanguageModelError::LanguageModelError(Case errorCase, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
{
}

LanguageModelError LanguageModelError::missingChatTemplate()
{
    return LanguageModelError(Case::missingChatTemplate, "No chat template was found for this model.");
}

LanguageModelError LanguageModelError::loadFailed(const std::string& detail)
{
    return LanguageModelError(Case::loadFailed, detail);
}

} // namespace tessary
