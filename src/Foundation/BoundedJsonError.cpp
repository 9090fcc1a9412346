#include "Foundation/BoundedJsonError.h"

namespace tessary {

BoundedJsonError::BoundedJsonError(const std::string& problem)
    : std::runtime_error(problem)
{
}

} // namespace tessary
