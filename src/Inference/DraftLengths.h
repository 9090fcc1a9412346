#pragma once

#include <cstddef>
#include <vector>

namespace tessary::inference {

// How many tokens a verification pass should draft after a match of a given length, learned from how such
// drafts fared so far. A drafted token costs an extra row of the pass whether or not it is kept: while drafts
// after such matches are kept often enough to pay for their rows, passes draft at full length; where a
// rewrite leaves the words and they are not, passes draft nothing, and a single drafted token now and then
// tells when drafts would pay again.
class DraftLengths {
public:
    // Matches of 1 to `longestMatch` tokens; drafts of at most `longestDraft` tokens.
    DraftLengths(std::size_t longestMatch, std::size_t longestDraft);

    // The tokens worth drafting after a match of `matched` tokens; none without a match.
    std::size_t length(std::size_t matched) const;
    // A pass after a match of `matched` tokens ran `drafted` drafted tokens and kept the first `kept`.
    void record(std::size_t matched, std::size_t drafted, std::size_t kept);

private:
    // Kept and reached drafted tokens (a token is reached when every drafted token before it was kept), each
    // fading by `memory` per pass, and the passes since a token was last drafted after such a match.
    struct Outcomes {
        double kept = 0;
        double reached = 0;
        std::size_t idlePasses = 0;
    };

    std::vector<Outcomes> m_byMatch;
    std::size_t m_longestDraft;
};

} // namespace tessary::inference
