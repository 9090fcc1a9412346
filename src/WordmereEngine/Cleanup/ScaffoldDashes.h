#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Dashes between clauses become commas: every em dash, an en dash other than one standing directly between
// two digits (a range such as «pages 10–20» stays), and outside mode "codeTerminal" a double hyphen with
// whitespace on both sides, each with the whitespace around it. A comma that then follows a comma merges into
// it: «Yes, — no» → «Yes, no».
std::string stripEmDashes(std::string_view text, std::string_view mode);

} // namespace wordmere::ScaffoldPasses
