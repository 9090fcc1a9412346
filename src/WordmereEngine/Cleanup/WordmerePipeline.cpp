#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include "WordmereEngine/Cleanup/DictionaryCorrector.h"
#include "WordmereEngine/Cleanup/NumwordsML.h"
#include "WordmereEngine/Cleanup/ScaffoldCasing.h"
#include "WordmereEngine/Cleanup/ScaffoldCleanup.h"
#include "WordmereEngine/Cleanup/ScaffoldDashes.h"
#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"
#include "WordmereEngine/Cleanup/ScaffoldEmail.h"
#include "WordmereEngine/Cleanup/ScaffoldMoney.h"
#include "WordmereEngine/Cleanup/ScaffoldNumbers.h"
#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"
#include "WordmereEngine/Cleanup/ScaffoldTimes.h"
#include "WordmereEngine/Cleanup/ScaffoldUnits.h"
#include "WordmereEngine/Cleanup/SpokenCommandPass.h"
#include "WordmereEngine/Cleanup/StylePasses.h"
#include "WordmereEngine/Cleanup/VocabEntry.h"
#include "WordmereEngine/UnicodeText.h"

namespace wordmere {

namespace {

bool pipelineIsEnglish(std::string_view lang)
{
    return lang == "en";
}

std::string pipelineNumbersML(const std::string& text, std::string_view lang)
{
    return unicode::toUtf8(NumwordsML::digitizeNumbers(unicode::fromUtf8(text), lang));
}

std::vector<VocabEntry> pipelineVocabEntries(const std::vector<std::string>& vocabulary)
{
    std::vector<VocabEntry> entries;
    entries.reserve(vocabulary.size());
    for (const std::string& word : vocabulary) {
        entries.emplace_back(word);
    }
    return entries;
}

} // namespace

std::string_view WordmerePipeline::mode(TextCategory category)
{
    switch (category) {
    case TextCategory::personal:
        return "quickChat";
    case TextCategory::work:
        return "teamChat";
    case TextCategory::email:
        return "email";
    case TextCategory::other:
        return "longForm";
    case TextCategory::code:
        return "codeTerminal";
    case TextCategory::ai:
        return "aiPrompting";
    }
    return "longForm";
}

std::string WordmerePipeline::preProcess(
    std::string_view text, [[maybe_unused]] TextCategory category, bool predigit, std::string_view lang) const
{
    std::string result = ScaffoldPasses::denoise(text, lang);
    if (!vocabulary_.empty()) {
        result = DictionaryCorrector::applyVocab(result, pipelineVocabEntries(vocabulary_));
        result = ScaffoldPasses::denoise(result, lang);
    }
    result = SpokenCommandPass::apply(result);
    result = ScaffoldPasses::joinSpellouts(result, vocabulary_);
    if (!predigit) {
        return result;
    }
    if (!pipelineIsEnglish(lang)) {
        return pipelineNumbersML(result, lang);
    }
    result = ScaffoldPasses::spokenDigitSequence(result);
    result = ScaffoldPasses::collapseMarkedSpellout(result, vocabulary_);
    result = ScaffoldPasses::joinCompoundNumbers(result);
    return ScaffoldPasses::moneyFormat(result);
}

std::string WordmerePipeline::postProcess(
    std::string_view text, TextCategory category, TextStyle style, std::string_view lang) const
{
    const std::string_view textMode = mode(category);
    const bool english = pipelineIsEnglish(lang);
    std::string result = ScaffoldPasses::stripEmDashes(text, textMode);
    if (english) {
        result = ScaffoldPasses::joinCompoundNumbers(result);
        result = ScaffoldPasses::numeralsConservative(result);
        result = ScaffoldPasses::digitizeTimes(result);
        result = ScaffoldPasses::unitsNormalize(result);
        result = ScaffoldPasses::moneyFormat(result);
        result = ScaffoldPasses::joinSpellouts(result, vocabulary_);
    }
    result = ScaffoldPasses::cleanup(result, lang);
    result = ScaffoldPasses::propercase(result, textMode, vocabulary_);
    if (category == TextCategory::email) {
        if (english && style == TextStyle::formal) {
            result = ScaffoldPasses::expandContractions(result, "email");
        }
        result = ScaffoldPasses::emailLayout(result, "email");
    }
    if (!english) {
        result = pipelineNumbersML(result, lang);
    }
    return StylePasses::applyStyle(result, category, style);
}

std::string WordmerePipeline::deterministicOnly(
    std::string_view text, TextCategory category, TextStyle style, std::string_view lang) const
{
    return postProcess(preProcess(text, category, true, lang), category, style, lang);
}

} // namespace wordmere
