#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordmere::ScaffoldPasses {

// Letters spelled one by one become one word. A spelled word that the vocabulary holds (compared in lower
// case; of two terms with one lower-case form the later wins) takes the vocabulary's form, any other is
// written in capitals.

// Three or more single ASCII letters separated by whitespace: «the A P I key» → «the API key».
std::string joinSpellouts(std::string_view text, const std::vector<std::string>& vocabulary);

// A case marker («capital», «uppercase», «all caps», «lower case») before two or more single letters, each
// letter optionally with a marker of its own: «lower case i capital O capital S» → «iOS» with that term in
// the vocabulary. The markers are dropped and never set the case themselves.
std::string collapseMarkedSpellout(std::string_view text, const std::vector<std::string>& vocabulary);

// Three or more digit words («oh» is zero) separated by spaces or commas become a digit string, unless the
// run stands before «hundred», «thousand» or «million»: «call five five five one two» → «call 55512».
std::string spokenDigitSequence(std::string_view text);

} // namespace wordmere::ScaffoldPasses
