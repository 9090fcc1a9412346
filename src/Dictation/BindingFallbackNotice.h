#pragma once

#include <string>
#include <string_view>

namespace tessary {

// The notice shown when a key name cannot be bound and its role fell back: “x” isn't a key Tessary can bind
// on this keyboard layout — lock reset to space. The fallback is a stored name, shown as displayKeyName
// shows it; an empty name is "That key".
std::string bindingFallbackNotice(std::string_view role, std::string_view name, std::string_view fallback);

} // namespace tessary
