#include "WordmereEngine/Cleanup/NumwordsMLRunTail.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace wordmere::NumwordsML {

namespace {

bool runTailBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::int32_t runTailWordEnd(const icu::UnicodeString& run, std::int32_t start)
{
    std::int32_t end = start;
    while (end < run.length() && !runTailBlank(run[end])) {
        ++end;
    }
    return end;
}

bool runTailWordIn(const WordSet* words, const icu::UnicodeString& run, std::int32_t start)
{
    return words != nullptr
        && words->contains(foldWord(run.tempSubStringBetween(start, runTailWordEnd(run, start))));
}

// The value of the words after a leading article, and where they begin.
std::optional<RunTail> runTailAfterArticle(const icu::UnicodeString& run, std::string_view lang)
{
    if (!runTailWordIn(articleGuard(lang), run, 0)) {
        return std::nullopt;
    }
    std::int32_t start = runTailWordEnd(run, 0);
    while (start < run.length() && runTailBlank(run[start])) {
        ++start;
    }
    // A connector right after the article joins it to the number: «un y veinte» is no article and twenty.
    const bool joined = runTailWordIn(connectors(lang), run, start);
    const std::optional<std::int64_t> value
        = start < run.length() && !joined ? runValue(run.tempSubString(start), lang) : std::nullopt;
    return value ? std::optional(RunTail { icu::UnicodeString(run, 0, start), *value }) : std::nullopt;
}

} // namespace

std::optional<RunTail> runTail(const icu::UnicodeString& run, std::string_view lang)
{
    if (const std::optional<std::int64_t> value = runValue(run, lang)) {
        return RunTail { icu::UnicodeString(), *value };
    }
    return runTailAfterArticle(run, lang);
}

} // namespace wordmere::NumwordsML
