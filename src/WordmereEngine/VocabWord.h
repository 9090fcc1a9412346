#pragma once

#include <string>
#include <vector>

namespace wordmere {

// One vocabulary term: the spelling that correction writes into the text, and how the term may be found.
struct VocabWord {
    // How a term may be found in a transcript.
    enum class Matching {
        // By its exact spelling and also by sound-alike matching.
        phonetic,
        // Only where a transcribed span spells it exactly, case and spacing aside; never by sound.
        exact,
        // As exact, and the transcribed span must begin with an upper-case character.
        capitalizedExact,
    };

    std::string canonical;
    // Other surface forms of the term; the corrector does not read them.
    std::vector<std::string> aliases;
    Matching matching;
    // Further spellings that count as an exact occurrence of the term.
    std::vector<std::string> exactSpellings;

    bool operator==(const VocabWord&) const = default;
};

} // namespace wordmere
