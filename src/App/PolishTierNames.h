#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tessary {

// The names the language-model tiers are shown under.
namespace PolishTierNames {

// Every registered tier's display name by its identifier, offered or not; built once, on first use.
const std::map<std::string, std::string, std::less<>>& byID();

// The catalogue's display name of a known tier; otherwise the id with its first character upper-cased, and
// "Model" for an empty id.
std::string publicName(std::string_view tierID);

} // namespace PolishTierNames

} // namespace tessary
