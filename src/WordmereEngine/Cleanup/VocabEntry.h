#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wordmere {

// One vocabulary entry of the dictionary corrector: a term as the user spells it, optionally with aliases,
// other ways the term is written or heard («cue tracker» for «Q-Tracker»).
class VocabEntry {
public:
    explicit VocabEntry(std::string term)
        : term_(std::move(term))
    {
    }

    static VocabEntry termWithAliases(std::string term, std::vector<std::string> aliases)
    {
        VocabEntry entry(std::move(term));
        entry.aliases_ = std::move(aliases);
        return entry;
    }

    // The term as given.
    const std::string& canonical() const { return term_; }
    const std::vector<std::string>& aliases() const { return aliases_; }

    bool operator==(const VocabEntry&) const = default;

private:
    std::string term_;
    std::vector<std::string> aliases_;
};

} // namespace wordmere
