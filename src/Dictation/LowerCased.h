#pragma once

#include <string>
#include <string_view>

namespace tessary {

// The UTF-8 text with the full Unicode lower-case mapping of the root locale, as key names are compared.
std::string lowerCased(std::string_view text);

} // namespace tessary
