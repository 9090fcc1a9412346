#include "Platform/Crypto/CryptoError.h"

namespace tessary::platform {

CryptoError::CryptoError(Case kind, const std::string& description)
    : std::runtime_error(description)
    , kind_(kind)
{
}

} // namespace tessary::platform
