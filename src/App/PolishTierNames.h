#pragma once

#include <string>
#include <string_view>

namespace tessary {

// The names the language-model tiers are shown under.
namespace PolishTierNames {

// The catalogue's display name of a known tier; otherwise the id with its first character upper-cased, and
// "Model" for an empty id.
std::string publicName(std::string_view tierID);

} // namespace PolishTierNames

} // namespace tessary
