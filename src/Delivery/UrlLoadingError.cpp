#include "Delivery/UrlLoadingError.h"

namespace tessary {

UrlLoadingError::UrlLoadingError(Code code, const std::string& detail)
    : std::runtime_error("The download failed: " + detail + ".")
    , code_(code)
{
}

} // namespace tessary
