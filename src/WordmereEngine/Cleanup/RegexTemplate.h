#pragma once

#include "WordmereEngine/Cleanup/RegexMatch.h"

#include <unicode/unistr.h>

namespace wordmere {

// The replacement a template gives for one match. "$n" stands for capture group n, n being the longest run
// of digits that names a group of the pattern ("$12" with one group is group 1 followed by "2"); "${n}" names
// the group by the digits between the braces; a group that does not exist or did not take part is "". A
// backslash makes the next character literal ("\$1" is "$1"); any other "$" is literal.
icu::UnicodeString expandTemplate(const RegexMatch& match, const icu::UnicodeString& replacementTemplate);

} // namespace wordmere
