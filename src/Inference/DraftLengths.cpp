#include "Inference/DraftLengths.h"

#include <algorithm>

namespace tessary::inference {

namespace {

// An extra row of a verification pass costs about this share of a pass of one row (bench/PolishDecoding
// measures passes by their rows): drafted tokens pay when they are kept at least this often.
constexpr double rowShare = 0.45;
// Each pass's outcome weighs this much less at the next, so the estimate follows the last ten passes or so.
constexpr double memory = 0.9;
// Passes without drafts after which one token is drafted again to see whether drafts pay once more.
constexpr std::size_t probeInterval = 16;

} // namespace

DraftLengths::DraftLengths(std::size_t longestMatch, std::size_t longestDraft)
    : m_byMatch(longestMatch + 1)
    , m_longestDraft(longestDraft)
{
}

std::size_t DraftLengths::length(std::size_t matched) const
{
    if (matched == 0 || matched >= m_byMatch.size())
        return 0;
    const Outcomes& outcomes = m_byMatch[matched];
    // One kept token in advance, so that drafting starts at full length and a single miss does not stop it.
    const double keepRate = (outcomes.kept + 1) / (outcomes.reached + 1);
    if (keepRate >= rowShare)
        return m_longestDraft;
    return outcomes.idlePasses >= probeInterval ? std::min<std::size_t>(1, m_longestDraft) : 0;
}

void DraftLengths::record(std::size_t matched, std::size_t drafted, std::size_t kept)
{
    if (matched == 0 || matched >= m_byMatch.size())
        return;
    Outcomes& outcomes = m_byMatch[matched];
    if (drafted == 0) {
        ++outcomes.idlePasses;
        return;
    }
    outcomes.idlePasses = 0;
    outcomes.kept = memory * outcomes.kept + double(kept);
    outcomes.reached = memory * outcomes.reached + double(kept + (kept < drafted ? 1 : 0));
}

} // namespace tessary::inference
