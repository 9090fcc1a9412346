// Drafted greedy decoding against plain greedy decoding on the tiny random Qwen3 models
// (tests/make_tiny_qwen.py), the drafts it looks up and the cache positions it drops again.
#include "Inference/DraftingTokenIterator.h"
#include "Inference/KVCache.h"
#include "Inference/PromptLookupDrafter.h"
#include "Inference/QwenConfig.h"
#include "Inference/QwenModel.h"
#include "Inference/QwenTokenIterator.h"
#include "Inference/tests/TinyQwenFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tessary::inference {
namespace {

using testing::TinyQwenFixtures;

TEST(PromptLookupDrafter, DraftsWhatFollowedTheLongestRecentMatch)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> context;
        std::size_t limit;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        { "a pair matched at the start", { 1, 2, 3, 4, 1, 2 }, 5, { 3, 4, 1, 2 } },
        { "cut at the limit", { 1, 2, 3, 4, 1, 2 }, 1, { 3 } },
        { "the latest of single tokens", { 5, 7, 5, 8, 5 }, 5, { 8, 5 } },
        { "a longer match before a later single one", { 7, 1, 2, 3, 9, 2, 4, 1, 2 }, 3, { 3, 9, 2 } },
        { "three tokens before two", { 1, 2, 3, 8, 9, 2, 3, 6, 1, 2, 3 }, 2, { 8, 9 } },
        { "a repeating run drafts its repetition", { 4, 4, 4 }, 3, { 4 } },
        { "nothing occurred before", { 1, 2, 3 }, 4, {} },
        { "a single token has no past", { 1 }, 4, {} },
        { "no room", { 1, 2, 1 }, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PromptLookupDrafter(c.context).draft(c.limit), c.expected) << c.name;
}

TEST(PromptLookupDrafter, ChosenTokensJoinTheContext)
{
    const std::vector<std::int32_t> input { 1, 2, 3, 4 };
    PromptLookupDrafter drafter(input);
    EXPECT_EQ(drafter.draft(3), (std::vector<std::int32_t> {}));
    drafter.append(2);
    EXPECT_EQ(drafter.draft(3), (std::vector<std::int32_t> { 3, 4, 2 }));
    drafter.append(3);
    drafter.append(5);
    EXPECT_EQ(drafter.draft(3), (std::vector<std::int32_t> {}));
}

std::vector<float> draftTestRead(const KVCache& cache, bool keys)
{
    std::vector<float> k(std::size_t(cache.length() * cache.rowSize()));
    std::vector<float> v(k.size());
    cache.read(k.data(), v.data());
    return keys ? k : v;
}

// Appends `count` positions whose keys are first, first + 1, … and values their negatives.
void draftTestAppend(KVCache& cache, float first, std::int64_t count)
{
    std::vector<float> keys(std::size_t(count * cache.rowSize()));
    std::vector<float> values(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = first + float(i);
        values[i] = -keys[i];
    }
    cache.append(keys.data(), values.data(), count);
}

// Dropped positions are gone for good, within a run of positions and across runs, and a copy taken before
// keeps all of its own.
TEST(KVCacheTruncate, DropsTheLastPositionsAndLeavesCopiesAlone)
{
    for (const std::int64_t keep : { 0, 2, 3, 4, 6, 9 }) {
        SCOPED_TRACE("keep " + std::to_string(keep));
        KVCache cache(1, 2);
        draftTestAppend(cache, 0, 3);
        draftTestAppend(cache, 6, 4);
        const KVCache before = cache.copy();
        const auto allKeys = draftTestRead(cache, true);
        const auto allValues = draftTestRead(cache, false);

        cache.truncate(keep);
        const std::int64_t kept = std::min<std::int64_t>(keep, 7);
        ASSERT_EQ(cache.length(), kept);
        const auto size = std::ptrdiff_t(kept * 2);
        EXPECT_EQ(draftTestRead(cache, true), std::vector<float>(allKeys.begin(), allKeys.begin() + size));
        EXPECT_EQ(
            draftTestRead(cache, false), std::vector<float>(allValues.begin(), allValues.begin() + size));

        draftTestAppend(cache, 100, 2);
        const auto keys = draftTestRead(cache, true);
        EXPECT_EQ(
            std::vector<float>(keys.begin() + size, keys.end()), (std::vector<float> { 100, 101, 102, 103 }));
        EXPECT_EQ(before.length(), 7);
        EXPECT_EQ(draftTestRead(before, true), allKeys);
        EXPECT_EQ(draftTestRead(before, false), allValues);
    }
}

// Inputs of the tiny vocabulary: random ids, with a stretch copied from earlier on, so drafts of the input
// are sometimes right.
std::vector<std::vector<std::int32_t>> draftTestInputs(int count)
{
    std::mt19937 random(5);
    std::vector<std::vector<std::int32_t>> inputs;
    for (int i = 0; i < count; ++i) {
        std::vector<std::int32_t> ids(std::size_t(3 + random() % 30));
        for (auto& id : ids)
            id = std::int32_t(random() % 300);
        const auto copied = std::min<std::size_t>(ids.size(), random() % 12);
        ids.insert(ids.end(), ids.begin(), ids.begin() + std::ptrdiff_t(copied));
        inputs.push_back(ids);
    }
    return inputs;
}

template <typename Iterator> std::vector<std::int32_t> draftTestRun(Iterator& iterator)
{
    std::vector<std::int32_t> tokens;
    while (const auto token = iterator.next())
        tokens.push_back(*token);
    return tokens;
}

class DraftedDecoding : public ::testing::TestWithParam<const char*> { };

// Token for token what plain greedy decoding gives, for every input, budget, draft length and prefill step,
// with drafts both kept and dropped along the way and fewer passes than tokens.
TEST_P(DraftedDecoding, GivesThePlainGreedyTokens)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder(GetParam()));
    std::int64_t drafted = 0;
    std::int64_t accepted = 0;
    std::int64_t passes = 0;
    std::int64_t tokens = 0;
    const auto inputs = draftTestInputs(30);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const int budget = std::vector<int> { 0, 1, 2, 7, 40, 40 }[i % 6];
        // Five draft lengths against six budgets: every pairing comes up.
        const std::size_t longest
            = std::vector<std::size_t> { DraftingTokenIterator<>::defaultLongestDraft, 1, 10, 2, 6 }[i % 5];
        const int step = i % 4 == 3 ? 5 : 512;
        SCOPED_TRACE("input " + std::to_string(i) + ", budget " + std::to_string(budget) + ", drafts of "
            + std::to_string(longest));
        QwenTokenIterator plain(model, model->newCache(), inputs[i], step, budget);
        DraftingTokenIterator<> fast(model, model->newCache(), inputs[i], step, budget, longest);
        const auto expected = draftTestRun(plain);
        ASSERT_EQ(draftTestRun(fast), expected);
        EXPECT_EQ(fast.next(), std::nullopt);
        // The cache holds the input and every token but the last, plus any chosen and not yet given out.
        const auto length = fast.caches().front().length();
        EXPECT_GE(length, std::int64_t(inputs[i].size() + expected.size()) - 1);
        EXPECT_LE(length, std::int64_t(inputs[i].size() + expected.size() + longest));
        drafted += fast.draftedTokens();
        accepted += fast.acceptedTokens();
        passes += fast.passes();
        tokens += std::int64_t(expected.size());
    }
    EXPECT_GT(accepted, 0) << "no draft was ever kept";
    EXPECT_LT(accepted, drafted) << "no draft was ever dropped";
    EXPECT_LT(passes, tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DraftedDecoding, ::testing::Values("tied4", "untied_f16", "mixed8", "sharded", "narrow"));

// Token t of the answer is script[t]: a model without weights whose every logits row picks the scripted
// token of its position, so drafts are kept exactly where they follow the script.
class ScriptedModel {
public:
    ScriptedModel(std::int64_t inputLength, std::vector<std::int32_t> script)
        : m_inputLength(inputLength)
        , m_script(std::move(script))
    {
        m_config.vocabSize = 256;
    }

    const QwenConfig& config() const { return m_config; }

    void prefill(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches) const
    {
        append(tokens.size(), caches);
    }

    std::vector<float> forward(
        std::span<const std::int32_t> tokens, std::span<KVCache* const> caches, std::int64_t rows) const
    {
        const std::int64_t first = caches.front()->length() + std::int64_t(tokens.size()) - rows;
        append(tokens.size(), caches);
        std::vector<float> logits(std::size_t(rows * m_config.vocabSize), 0.0f);
        for (std::int64_t r = 0; r < rows; ++r) {
            const auto answer = std::size_t(first + r + 1 - m_inputLength);
            logits[std::size_t(r * m_config.vocabSize + m_script.at(answer))] = 1.0f;
        }
        return logits;
    }

private:
    static void append(std::size_t count, std::span<KVCache* const> caches)
    {
        const std::vector<float> zeros(count);
        for (KVCache* cache : caches)
            cache->append(zeros.data(), zeros.data(), std::int64_t(count));
    }

    QwenConfig m_config;
    std::int64_t m_inputLength;
    std::vector<std::int32_t> m_script;
};

// Drafts that keep missing stop costing rows: an answer that takes each token of the input with another
// successor than the input's drafts a token now and then only, while an answer that copies the input keeps
// drafting at full length. Either way the tokens are the script's.
TEST(DraftedDecoding, DraftsLessWhereDraftsKeepMissing)
{
    std::vector<std::int32_t> input(200);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::int32_t(i);
    struct Case {
        const char* name;
        std::vector<std::int32_t> script;
        double mostDraftedPerPass;
        double fewestTokensPerPass;
    };
    std::vector<std::int32_t> skipping;
    std::vector<std::int32_t> copying;
    // Steps of seven through the input: no pair of the answer's tokens ever occurred side by side before.
    for (std::size_t t = 0; t < input.size(); ++t) {
        skipping.push_back(input[(7 * t + 3) % input.size()]);
        copying.push_back(input[t]);
    }
    const Case cases[]
        = { { "every draft misses", skipping, 0.15, 1.0 }, { "every draft is kept", copying, 3.0, 3.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = std::make_shared<const ScriptedModel>(std::int64_t(input.size()), c.script);
        std::vector<KVCache> caches;
        caches.emplace_back(1, 1);
        const int budget = int(c.script.size()) - 1;
        DraftingTokenIterator<ScriptedModel> iterator(model, std::move(caches), input, 512, budget);
        std::vector<std::int32_t> tokens;
        while (const auto token = iterator.next())
            tokens.push_back(*token);
        ASSERT_EQ(tokens, std::vector<std::int32_t>(c.script.begin(), c.script.end() - 1));
        const auto passes = double(iterator.passes());
        EXPECT_LE(double(iterator.draftedTokens()) / passes, c.mostDraftedPerPass);
        EXPECT_GE(double(tokens.size()) / passes, c.fewestTokensPerPass);
    }
}

TEST(DraftedDecodingInput, RefusesWhatPlainDecodingRefuses)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder("tied4"));
    const std::vector<std::int32_t> none;
    const std::vector<std::int32_t> outside { 1, 320 };
    const std::vector<std::int32_t> fine { 1, 2 };
    EXPECT_THROW(DraftingTokenIterator<>(model, model->newCache(), none, 512, 4), std::invalid_argument);
    EXPECT_THROW(DraftingTokenIterator<>(model, model->newCache(), outside, 512, 4), std::invalid_argument);
    EXPECT_THROW(DraftingTokenIterator<>(model, model->newCache(), fine, 0, 4), std::invalid_argument);
}

} // namespace
} // namespace tessary::inference
