// How long drafts are after matches of each length, from how such drafts fared.
#include "Inference/DraftLengths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace tessary::inference {
namespace {

// One pass's outcome: the match it drafted after, how many tokens it drafted and how many of them it kept.
struct Pass {
    std::size_t matched;
    std::size_t drafted;
    std::size_t kept;
};

TEST(DraftLengths, FollowWhatDraftsAfterEachMatchLengthKept)
{
    struct Case {
        const char* name;
        std::vector<Pass> history;
        std::size_t matched;
        std::size_t expected;
    };
    const std::vector<Pass> twoMisses { { 1, 3, 0 }, { 1, 3, 0 } };
    std::vector<Pass> missesThenIdle = twoMisses;
    for (int i = 0; i < 15; ++i)
        missesThenIdle.push_back({ 1, 0, 0 });
    std::vector<Pass> missesThenProbe = missesThenIdle;
    missesThenProbe.push_back({ 1, 0, 0 });
    std::vector<Pass> keptAfterMisses = missesThenProbe;
    for (int i = 0; i < 6; ++i)
        keptAfterMisses.push_back({ 1, 1, 1 });
    const Case cases[] = {
        { "full length before any outcome", {}, 2, 3 },
        { "no match, no draft", {}, 0, 0 },
        { "a match longer than any looked for", {}, 4, 0 },
        { "every draft kept", { { 3, 3, 3 }, { 3, 3, 3 } }, 3, 3 },
        { "one miss keeps drafting", { { 1, 3, 0 } }, 1, 3 },
        { "two misses stop drafting", twoMisses, 1, 0 },
        { "misses after one length leave the others alone", twoMisses, 2, 3 },
        { "half kept pays for the rows", { { 2, 2, 1 }, { 2, 2, 1 }, { 2, 2, 1 } }, 2, 3 },
        { "a first token kept a third of the time does not",
            { { 2, 3, 1 }, { 2, 3, 0 }, { 2, 3, 0 }, { 2, 3, 1 }, { 2, 3, 0 }, { 2, 3, 0 } }, 2, 0 },
        { "idle passes wait for the probe", missesThenIdle, 1, 0 },
        { "the sixteenth idle pass probes one token", missesThenProbe, 1, 1 },
        { "kept probes bring drafts back", keptAfterMisses, 1, 3 },
    };
    for (const Case& c : cases) {
        DraftLengths lengths(3, 3);
        for (const Pass& pass : c.history)
            lengths.record(pass.matched, pass.drafted, pass.kept);
        EXPECT_EQ(lengths.length(c.matched), c.expected) << c.name;
    }
}

TEST(DraftLengths, NeverExceedTheLongestDraft)
{
    for (const std::size_t longest : { 0u, 1u, 2u }) {
        DraftLengths lengths(3, longest);
        for (int i = 0; i < 20; ++i)
            lengths.record(1, 0, 0);
        EXPECT_EQ(lengths.length(3), longest);
        EXPECT_EQ(lengths.length(1), longest);
    }
}

} // namespace
} // namespace tessary::inference
