#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tessary {

// Translations of the sidebar, page-header and settings labels; all other text stays in English.
namespace L10n {

// From an English label to its translation by language name ("Svenska", "Deutsch", "Français",
// "Español"). Built once, on first use.
const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& table();

// The label in the language, or the label itself for "English", an unknown language or an unknown label.
// Labels and language names compare exactly.
std::string t(std::string_view key, std::string_view lang);

} // namespace L10n

} // namespace tessary
