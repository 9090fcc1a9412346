#include "Inference/ModelFileError.h"

namespace tessary::inference {

ModelFileError::ModelFileError(std::string field, const std::string& problem)
    : std::runtime_error("The model file is damaged: " + field + " " + problem + ".")
    , m_field(std::move(field))
{
}

} // namespace tessary::inference
