#include "Platform/Input/SyntheticInputError.h"

namespace tessary::platform {

namespace {

std::string sentence(SyntheticInputError::Case errorCase)
{
    switch (errorCase) {
    case SyntheticInputError::Case::unavailable:
        return "Synthetic keyboard input is not available.";
    case SyntheticInputError::Case::eventRejected:
        return "The display refused a synthetic key event.";
    case SyntheticInputError::Case::keyUnavailable:
        return "No key can produce the symbol to type.";
    }
    return "Synthetic keyboard input failed.";
}

} // namespace

SyntheticInputError::SyntheticInputError(Case errorCase, const std::string& detail)
    : std::runtime_error(sentence(errorCase) + (detail.empty() ? "" : " (" + detail + ")"))
    , case_(errorCase)
{
}

std::string SyntheticInputError::message() const
{
    return what();
}

} // namespace tessary::platform
