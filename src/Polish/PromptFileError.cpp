#include "Polish/PromptFileError.h"

namespace tessary {

PromptFileError::PromptFileError(Case errorCase, std::filesystem::path file, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
    , file_(std::move(file))
{
}

PromptFileError PromptFileError::unreadable(const std::filesystem::path& file, const std::string& reason)
{
    return PromptFileError(Case::unreadable, file, "Couldn't read " + file.string() + ": " + reason);
}

PromptFileError PromptFileError::undecodable(const std::filesystem::path& file, const std::string& reason)
{
    return PromptFileError(Case::undecodable, file, "Couldn't decode " + file.string() + ": " + reason);
}

} // namespace tessary
