#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// The paragraphs of an e-mail in mode "email" (any other mode leaves the text as it is): a greeting with one
// name at the very start («hey team, …») stands alone, a closing «thanks», «thanks so much», «cheers» or
// «best» after a comma at the very end moves to its own paragraph with a capital, the clause before it ending
// in a full stop, and every paragraph that begins with a lower-case letter takes a capital.
std::string emailLayout(std::string_view text, std::string_view mode);

} // namespace wordmere::ScaffoldPasses
