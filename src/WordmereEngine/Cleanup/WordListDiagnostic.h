#pragma once

#include <cstddef>
#include <string>

namespace wordmere {

// What became of one word list: the file it was read from and how many words it gave, or why it is empty.
struct WordListDiagnostic {
    std::string list;
    std::string path;
    std::size_t count = 0;
    std::string problem;

    // One line for the log: «words: 104000 words from /usr/share/tessary/wordmere/words.txt», or
    // «common_ml: empty: /…/common_ml.txt is not valid UTF-8».
    std::string message() const;

    bool operator==(const WordListDiagnostic&) const = default;
};

} // namespace wordmere
