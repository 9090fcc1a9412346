#include "Platform/Accessibility/AccessibilityElement.h"

#include <utility>

namespace tessary::platform {

AccessibilityElement::AccessibilityElement(std::string identity, std::shared_ptr<void> handle)
    : identity_(std::move(identity))
    , handle_(std::move(handle))
{
}

} // namespace tessary::platform
