#pragma once

#include <set>
#include <string>

namespace wordmere::OutputGuards {

// The negation scan of a text: every lower-cased word token, and the tokens up to two places before or after
// a negation word («not», «don't», «never», …).
struct NegationScan {
    std::set<std::string> tokens;
    std::set<std::string> negated;
};

} // namespace wordmere::OutputGuards
