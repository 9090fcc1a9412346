#pragma once

#include "WordmereEngine/ReplacementEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordmere::ReplacementsPass {

// The text with the user's replacements applied: wherever an enabled rule's trigger stands as a whole word
// or phrase on one line — case, and spaces inside trigger and text, aside — it is replaced by the rule's
// expansion exactly as stored. Longer triggers run first; each rule runs on the output of the one before.
std::string apply(std::string_view text, const std::vector<ReplacementEntry>& entries);

} // namespace wordmere::ReplacementsPass
