#include "WordmereEngine/SoundAlikeScorer.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabWordTerms.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

using Matching = VocabWord::Matching;

// An index over a few terms and the scorer over it.
class SoundAlike : public testing::Test {
protected:
    void use(std::vector<VocabWord> words)
    {
        index_ = std::make_unique<VocabularyIndex>(words);
        scorer_ = std::make_unique<SoundAlikeScorer>(*index_);
    }

    // The canonical of the best match, or the empty text.
    std::string best(const char* key, std::int32_t span = 1) const
    {
        const auto match = scorer_->bestFuzzy(normalizeKey(unicode::fromUtf8(key)), span);
        return match ? unicode::toUtf8(index_->entries()[std::size_t(match->entry)].canonical) : "";
    }

    std::optional<double> score(const char* key, std::int32_t span = 1) const
    {
        const auto match = scorer_->bestFuzzy(normalizeKey(unicode::fromUtf8(key)), span);
        return match ? std::optional<double>(match->score) : std::nullopt;
    }

private:
    std::unique_ptr<VocabularyIndex> index_;
    std::unique_ptr<SoundAlikeScorer> scorer_;
};

TEST(DamerauLevenshtein, CountsOptimalStringAlignmentEdits)
{
    const std::tuple<const char*, const char*, std::int32_t> cases[] = {
        { "ca", "abc", 3 },
        { "teh", "the", 1 },
        { "", "abc", 3 },
        { "abc", "", 3 },
        { "", "", 0 },
        { "kubernetis", "kubernetes", 1 },
        { "tokubernetis", "kubernetes", 3 },
        { "kitten", "sitting", 3 },
        { "café", "cafe\xCC\x81", 0 },
        { "naïve", "naive", 1 },
        { "👩‍👧x", "x", 1 },
    };
    for (const auto& [a, b, distance] : cases) {
        EXPECT_EQ(VocabularyCorrector::damerauLevenshtein(a, b), distance) << a << " / " << b;
    }
}

TEST_F(SoundAlike, MatchesAMisheardLongTermWhateverTheCodesSay)
{
    use({ term("Kubernetes") });
    EXPECT_EQ(best("kubernetis"), "Kubernetes");
    ASSERT_TRUE(score("kubernetis"));
    EXPECT_NEAR(*score("kubernetis"), 0.03, 1e-9) << "the codes agree";
    ASSERT_TRUE(score("xubernetes"));
    EXPECT_NEAR(*score("xubernetes"), 0.1, 1e-9) << "the codes differ";
    EXPECT_EQ(best("kube"), "") << "length difference 6, allowed 2";
}

TEST_F(SoundAlike, ComparesAMultiTokenSpanAsOneWord)
{
    use({ term("Kubernetes") });
    ASSERT_TRUE(score("tokubernetis", 2));
    EXPECT_NEAR(*score("tokubernetis", 2), 0.25, 1e-9);
    EXPECT_EQ(best("tokubernetisnow", 3), "") << "length difference 5, allowed 3";
    EXPECT_EQ(best("kubernetis", 4), "") << "no sound-alike list beyond three tokens";
}

TEST_F(SoundAlike, RefusesShortKeysShortTermsAndCommonWords)
{
    use({ term("Kuba"), term("Kim"), term("Thera"), term("Peeple"), term("Nika") });
    EXPECT_EQ(best("kub"), "Kuba");
    EXPECT_EQ(best("ku"), "") << "a key of two characters";
    EXPECT_EQ(best("kym"), "") << "a three-character term is never reached by sound";
    EXPECT_EQ(best("thero"), "Thera");
    EXPECT_EQ(best("there"), "") << "a common word";
    EXPECT_EQ(best("people"), "") << "a common word";
    EXPECT_EQ(best("nikka"), "Nika");
    EXPECT_EQ(best("nixa"), "") << "a four-character term needs the codes to agree";
    EXPECT_EQ(best("noko"), "") << "a four-character term allows one edit";
}

TEST_F(SoundAlike, MedianTermsNeedAgreementOrAStrongMultiWordMatch)
{
    use({ term("Postgres") });
    EXPECT_EQ(best("postgress"), "Postgres");
    EXPECT_EQ(best("fostgress"), "") << "two edits without agreeing codes, one token";
    EXPECT_EQ(best("fostgress", 2), "Postgres") << "two edits over two tokens of an eight-letter term";
    EXPECT_EQ(best("fostgrez", 2), "") << "ratio 0.25 is above the multi-word limit";
}

TEST_F(SoundAlike, GivesNoAnswerWhenTwoTermsNearlyTie)
{
    use({ term("Kubernetes"), term("Kubernetisxy") });
    EXPECT_EQ(best("kubernetis"), "") << "0.03 against 0.05";
    use({ term("Kubernetes"), term("Kubernetaa") });
    EXPECT_EQ(best("kubernetis"), "Kubernetes") << "0.03 against 0.06";
    use({ term("Kubernetes"), term("Kubernetes") });
    EXPECT_EQ(best("kubernetis"), "Kubernetes") << "one canonical is never a tie with itself";
}

TEST_F(SoundAlike, RequiresTheSameAccents)
{
    use({ term("Jürgens"), term("Renée") });
    EXPECT_EQ(best("jürgen"), "Jürgens");
    EXPECT_EQ(best("jurgens"), "") << "the key lacks the accent";
    EXPECT_EQ(best("jùrgens"), "") << "a different accented letter";
    EXPECT_EQ(best("renee"), "");
    EXPECT_EQ(best("renée"), "Renée");
}

TEST_F(SoundAlike, SkipsTermsWhoseKeyNamesTwoCanonicals)
{
    use({ term("Anna"), term("ANNA") });
    EXPECT_EQ(best("anne"), "");
    use({ term("Anna"), term("ANNA", Matching::exact) });
    EXPECT_EQ(best("anne"), "");
    use({ term("Anna") });
    EXPECT_EQ(best("anne"), "Anna");
}

} // namespace
} // namespace wordmere
