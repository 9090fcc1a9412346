#include "Insertion/TargetClassifier.h"

#include "Insertion/InsertionLog.h"
#include "Platform/Accessibility/AccessibilityRoles.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessary {

namespace {

namespace roles = platform::accessibility_roles;

// Roles of the controls that take typed or pasted text, web documents included.
constexpr std::array<std::string_view, 6> safeRoles { roles::text, roles::entry, roles::documentText,
    roles::terminal, roles::comboBox, roles::documentWeb };

bool contains(const std::vector<std::string>& descriptor, std::string_view role)
{
    return std::find(descriptor.begin(), descriptor.end(), role) != descriptor.end();
}

} // namespace

TargetClassifier::TargetClassifier(platform::AccessibilityClient& accessibility, const ElementReader& reader)
    : accessibility_(accessibility)
    , reader_(reader)
{
}

TargetSafety TargetClassifier::targetSafety(const platform::AccessibilityElement& element) const
{
    if (accessibility_.protectedContent(element) == true) {
        return TargetSafety::secure;
    }
    const std::vector<std::string> descriptor = reader_.roleDescriptor(element);
    if (contains(descriptor, roles::passwordText)) {
        return TargetSafety::secure;
    }
    const bool safeRole = std::any_of(safeRoles.begin(), safeRoles.end(),
        [&](std::string_view role) { return contains(descriptor, role); });
    if (safeRole || accessibility_.supportsEditableText(element)) {
        return TargetSafety::safe;
    }
    if (reader_.behavesLikeTextControl(element)) {
        insertionLog().info(
            "insertion target accepted by behavior: unknown role={}", joinedRoles(descriptor));
        return TargetSafety::safe;
    }
    insertionLog().info("insertion target unclassifiable: role={}", joinedRoles(descriptor));
    return TargetSafety::unclassifiable;
}

} // namespace tessary
