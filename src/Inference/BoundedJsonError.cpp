#include "Inference/BoundedJsonError.h"

namespace tessary::inference {

BoundedJsonError::BoundedJsonError(const std::string& problem)
    : std::runtime_error(problem)
{
}

} // namespace tessary::inference
