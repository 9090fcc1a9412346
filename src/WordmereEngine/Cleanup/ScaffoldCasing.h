#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordmere::ScaffoldPasses {

// Weekdays and the months other than March, May and August written with a capital («monday» → «Monday»,
// «JANUARY» → «January»), then every whole-word occurrence of a vocabulary term, in any case, written as the
// vocabulary writes it. Mode "codeTerminal" leaves the text as it is.
std::string propercase(
    std::string_view text, std::string_view mode, const std::vector<std::string>& vocabulary);

// Casual contractions written out, keeping a capital at the start: in modes "email" and "longForm" «gonna»,
// «wanna» and «gotta» become «going to», «want to» and «got to»; in every mode but "codeTerminal" and
// "quickChat" «'cause» and «cuz» become «because».
std::string expandContractions(std::string_view text, std::string_view mode);

} // namespace wordmere::ScaffoldPasses
