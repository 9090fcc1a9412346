#include "Platform/Appearance/Appearance.h"

namespace tessary::platform {

Appearance::~Appearance() = default;

} // namespace tessary::platform
