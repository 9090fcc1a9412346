#pragma once

#include <string>
#include <string_view>

// Spoken punctuation and layout commands ("comma", "new paragraph") that the recogniser wrote out as words,
// turned into their marks and line breaks. A command counts only between a punctuation mark the recogniser
// set before it and a punctuation mark or the end of the text after it: «thanks, new paragraph. See you»,
// never a bare «hello period».
namespace wordmere::SpokenCommandPass {

// At most 64 commands are replaced per call. When one was, the result is trimmed; otherwise the text comes
// back exactly as given.
std::string apply(std::string_view text);

} // namespace wordmere::SpokenCommandPass
