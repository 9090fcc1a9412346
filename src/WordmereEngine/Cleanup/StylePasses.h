#pragma once

#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <string>
#include <string_view>

// The surface of a finished text in its writing style: sentence capitals, a closing full stop or exclamation
// mark, no comma after a casual greeting, and for the very casual style all lower case except acronyms,
// mixed-case names and addresses.
namespace wordmere::StylePasses {

// The text in the style. A blank text and a text of category code come back as given.
//   formal:     sentence capitals, closing full stop
//   casual:     sentence capitals, no greeting comma, closing full stop
//   veryCasual: no greeting comma, closing full stop, lower case
//   excited:    sentence capitals, no greeting comma, closing exclamation mark
std::string applyStyle(std::string_view text, TextCategory category, TextStyle style);

// Whether the very casual style keeps the token's case: without the punctuation at its edges it is an
// acronym («NASA»), has a capital after its first character («iPhone», «McKay»), or is an address (an at
// sign,
// "://", or a start of «www.»).
bool isProtectedToken(std::string_view token);

} // namespace wordmere::StylePasses
