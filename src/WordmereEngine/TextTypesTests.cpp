#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/ContractV2.h"
#include "WordmereEngine/ReplacementEntry.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"
#include "WordmereEngine/VocabWord.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace wordmere {
namespace {

TEST(TextEnumerations, RoundTripEveryRawValue)
{
    const std::pair<TextStyle, const char*> styles[]
        = { { TextStyle::formal, "formal" }, { TextStyle::casual, "casual" },
              { TextStyle::veryCasual, "very_casual" }, { TextStyle::excited, "excited" } };
    for (const auto& [style, raw] : styles) {
        EXPECT_EQ(rawValue(style), raw);
        EXPECT_EQ(textStyleFromRawValue(raw), style);
    }
    const std::pair<TextCategory, const char*> categories[] = { { TextCategory::personal, "personal" },
        { TextCategory::work, "work" }, { TextCategory::email, "email" }, { TextCategory::other, "other" },
        { TextCategory::code, "code" }, { TextCategory::ai, "ai" } };
    for (const auto& [category, raw] : categories) {
        EXPECT_EQ(rawValue(category), raw);
        EXPECT_EQ(textCategoryFromRawValue(raw), category);
    }
    const std::pair<CleanupLevel, const char*> levels[]
        = { { CleanupLevel::off, "off" }, { CleanupLevel::light, "light" },
              { CleanupLevel::medium, "medium" }, { CleanupLevel::high, "high" } };
    for (const auto& [level, raw] : levels) {
        EXPECT_EQ(rawValue(level), raw);
        EXPECT_EQ(cleanupLevelFromRawValue(raw), level);
    }
}

TEST(TextEnumerations, RejectAnythingButTheExactRawValue)
{
    for (const char* text : { "veryCasual", "Formal", "", " casual", "casual " }) {
        EXPECT_EQ(textStyleFromRawValue(text), std::nullopt) << text;
    }
    EXPECT_EQ(textCategoryFromRawValue(""), std::nullopt);
    EXPECT_EQ(textCategoryFromRawValue("AI"), std::nullopt);
    EXPECT_EQ(cleanupLevelFromRawValue(""), std::nullopt);
    EXPECT_EQ(cleanupLevelFromRawValue("none"), std::nullopt);
}

TEST(ContractV2, CountsWordsBetweenSpacesTabsAndLineBreaks)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        { "", 0 },
        { "  \t\n\r\n ", 0 },
        { "   hello    world  ", 2 },
        { "a\nb\rc\td e", 5 },
        { "one\u00A0two", 1 },
        { "form\ffeed", 1 },
        { "wide\u3000space", 1 },
        { "before - after", 3 },
        { "trailing, comma.", 2 },
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(ContractV2::wordCount(text), count) << text;
    }
    EXPECT_EQ(ContractV2::wordCount("first line\r\nsecond line\r\n"),
        ContractV2::wordCount("first line\nsecond line\n"));
    EXPECT_EQ(ContractV2::wordCount(" \xCC\x81 x"), 2)
        << "a space carrying a combining mark is not a separator";
}

TEST(VocabWord, IsEqualOnlyWhenAllFourFieldsAre)
{
    const VocabWord word { "Kubernetes", {}, VocabWord::Matching::phonetic, {} };
    EXPECT_EQ(word, (VocabWord { "Kubernetes", {}, VocabWord::Matching::phonetic, {} }));
    EXPECT_NE(word, (VocabWord { "Kubernetes", { "k8s" }, VocabWord::Matching::phonetic, {} }));
    EXPECT_NE(word, (VocabWord { "Kubernetes", {}, VocabWord::Matching::exact, {} }));
    EXPECT_NE(word, (VocabWord { "Kubernetes", {}, VocabWord::Matching::phonetic, { "Kubernetis" } }));
    EXPECT_NE(word, (VocabWord { "kubernetes", {}, VocabWord::Matching::phonetic, {} }));
}

TEST(ReplacementEntry, IsEqualAndHashedOverAllThreeFields)
{
    const ReplacementEntry entry { "btw", "by the way", true };
    const ReplacementEntry disabled { "btw", "by the way", false };
    EXPECT_EQ(entry, (ReplacementEntry { "btw", "by the way", true }));
    EXPECT_NE(entry, disabled);
    EXPECT_NE(entry, (ReplacementEntry { "btw", "By the way", true }));
    const std::unordered_set<ReplacementEntry> set { entry, disabled, entry };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(
        std::hash<ReplacementEntry>()(entry), std::hash<ReplacementEntry>()(ReplacementEntry { entry }));
}

} // namespace
} // namespace wordmere
