#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabWordTerms.h"
#include "WordmereEngine/VocabularyIndex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using Matching = VocabWord::Matching;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int32_t> indices(const VocabularyIndex& index, const char* key)
{
    return index.exactIndices(unicode::fromUtf8(key));
}

TEST(VocabularyIndex, EmptyListGivesNoEntries)
{
    const VocabularyIndex index({});
    EXPECT_THAT(index.entries(), IsEmpty());
    EXPECT_EQ(index.maxSpan(), 3);
    EXPECT_THAT(index.fuzzyBySpan(1), IsEmpty());
}

TEST(VocabularyIndex, SkipsTermsWithoutLettersOrNumbers)
{
    const VocabularyIndex index({ term(""), term(" \t\n"), term("?!"), term("  Kubernetes \n"), term("--") });
    ASSERT_EQ(index.entries().size(), 1u);
    const VocabularyIndex::Entry& entry = index.entries()[0];
    EXPECT_EQ(unicode::toUtf8(entry.canonical), "Kubernetes");
    EXPECT_EQ(unicode::toUtf8(entry.matchKey.text()), "kubernetes");
    EXPECT_EQ(entry.codes, DoubleMetaphone::encode(std::string_view("kubernetes"), 4));
    EXPECT_THAT(indices(index, "kubernetes"), ElementsAre(0));
}

struct SpanCase {
    std::vector<VocabWord> words;
    std::int32_t maxSpan;
};

TEST(VocabularyIndex, RaisesTheSpanLimitForLongerTerms)
{
    const SpanCase cases[] = {
        { { term("Kubernetes"), term("Anna") }, 3 },
        { { term("Kubernetes"), term("Microsoft Copilot", Matching::exact) }, 8 },
        { { term("NASA") }, 4 },
        { { term("IBM") }, 3 },
        { { term("ABCDEF") }, 6 },
        { { term("iOS"), term("3M"), term("NATO HQ"), term("ABCDEFGHI") }, 3 },
        { { term("Kimi", Matching::exact) }, 4 },
        { { term("Opus", Matching::capitalizedExact) }, 4 },
        { { term("one two three four five") }, 5 },
        { { term("a b c d e f g h i j") }, 8 },
        { { term("Tessary", Matching::phonetic, { "Tes sa ry now" }) }, 4 },
        { { term("AT&T") }, 3 },
        { { term("R&D&Q") }, 5 },
        { BuiltInVocabulary::words(), 8 },
    };
    for (const SpanCase& c : cases) {
        EXPECT_EQ(VocabularyIndex(c.words).maxSpan(), c.maxSpan) << c.words.front().canonical;
    }
}

TEST(VocabularyIndex, IndexesCanonicalSpellingsAndAmpersandVariants)
{
    const VocabularyIndex index({ term("NASA"), term("AT&T"),
        term("Tessary", Matching::exact, { "Tesary", "tessary", "!" }), term("Anna"), term("anna") });
    EXPECT_THAT(indices(index, "nasa"), ElementsAre(0));
    EXPECT_THAT(indices(index, "att"), ElementsAre(1));
    EXPECT_THAT(indices(index, "atandt"), ElementsAre(1));
    EXPECT_THAT(indices(index, "tessary"), ElementsAre(2, 2))
        << "a spelling with the canonical's key stands twice";
    EXPECT_THAT(indices(index, "tesary"), ElementsAre(2));
    EXPECT_THAT(indices(index, "anna"), ElementsAre(3, 4));
    EXPECT_THAT(indices(index, "unknown"), IsEmpty());
}

TEST(VocabularyIndex, NeverIndexesAliases)
{
    const VocabularyIndex index({ { "Kubernetes", { "k8s", "kube" }, Matching::phonetic, {} } });
    EXPECT_THAT(indices(index, "k8s"), IsEmpty());
    EXPECT_THAT(indices(index, "kube"), IsEmpty());
}

TEST(VocabularyIndex, OffersOnlyPhoneticTermsToSoundAlikeMatching)
{
    const VocabularyIndex index({ term("Kubernetes"), term("Grok", Matching::capitalizedExact),
        term("Kimi", Matching::exact), term("Microsoft Copilot") });
    for (std::int32_t span = 1; span <= 3; ++span) {
        EXPECT_THAT(index.fuzzyBySpan(span), ElementsAre(0, 3)) << span;
    }
    EXPECT_THAT(index.fuzzyBySpan(4), IsEmpty());
    EXPECT_THAT(index.fuzzyBySpan(0), IsEmpty());
}

TEST(VocabularyIndex, KnowsWhetherAKeyStandsForOneTerm)
{
    const VocabularyIndex index({ term("Anna"), term("ANNA", Matching::exact), term("Kubernetes"),
        term("Kubernetes"), term("Café"), term("Cafe\xCC\x81") });
    EXPECT_FALSE(index.keyStandsForOneTerm(0));
    EXPECT_FALSE(index.keyStandsForOneTerm(1));
    EXPECT_TRUE(index.keyStandsForOneTerm(2));
    EXPECT_TRUE(index.keyStandsForOneTerm(3));
    EXPECT_TRUE(index.sameCanonical(4, 5)) << "canonicals compare under canonical equivalence";
}

} // namespace
} // namespace wordmere
