#include "WordmereEngine/Cleanup/ServingSandwich.h"

#include "WordmereEngine/Cleanup/Chunker.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/ContractV2Prompts.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/OutputGuards.h"
#include "WordmereEngine/ContractV2.h"
#include "WordmereEngine/LangID.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wordmere {

namespace {

constexpr std::int32_t sandwichOnePassWords = 1800;
constexpr std::int32_t sandwichChunkWords = 1100;
constexpr std::int32_t sandwichModelAWords = 105;

constexpr std::array<std::string_view, 3> sandwichTurnMarkers { "<|im_end|>", "<|endoftext|>",
    "<|im_start|>" };

// The generated text, or nothing when the generation function is missing or throws.
std::optional<std::string> sandwichGenerate(
    const GenerateFunction& generate, const std::string& prompt, std::int32_t budget)
{
    if (!generate) {
        return std::nullopt;
    }
    try {
        return generate(prompt, budget);
    } catch (...) {
        return std::nullopt;
    }
}

// The answer before the earliest turn marker, trimmed.
std::string sandwichCutAtMarkers(std::string text)
{
    for (std::string_view marker : sandwichTurnMarkers) {
        const std::size_t at = text.find(marker);
        if (at != std::string::npos) {
            text.erase(at);
        }
    }
    return text::trimmed(text);
}

std::string sandwichAnswer(const std::string& generated)
{
    return sandwichCutAtMarkers(ServingSandwich::stripThinkBlock(generated));
}

std::string sandwichLanguage(std::string_view raw, const std::optional<std::string>& lang)
{
    return lang ? *lang : LangID::detect(raw);
}

std::string sandwichJoined(const std::vector<std::string>& results, std::string_view separator)
{
    std::string joined;
    for (const std::string& result : results) {
        if (text::trimmed(result).empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += separator;
        }
        joined += result;
    }
    return joined;
}

std::int32_t sandwichModelABudget(std::int32_t words)
{
    const std::int32_t perWordCap = 3 * words;
    if (perWordCap < 96) {
        return 96;
    }
    return std::min(ContractV2::maxTokens(words), perWordCap);
}

bool sandwichStartsWithAsciiCaseless(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        if (lower != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

bool sandwichIsLabelSeparator(char c)
{
    return c == ' ' || c == ',' || c == ':';
}

bool sandwichRepeatsBlock(const std::vector<icu::UnicodeString>& words)
{
    const std::size_t count = words.size();
    for (std::size_t g = 1; g <= 4; ++g) {
        for (std::size_t m = 0; 3 * g <= count && m + 3 * g <= count; ++m) {
            bool repeated = true;
            for (std::size_t k = 0; k < g && repeated; ++k) {
                repeated = words[m + k] == words[m + g + k] && words[m + k] == words[m + 2 * g + k];
            }
            if (repeated) {
                return true;
            }
        }
    }
    return false;
}

bool sandwichEndsUnfinished(const icu::UnicodeString& output)
{
    const std::vector<icu::UnicodeString> characters = text::characters(text::trimmed(output));
    if (characters.empty()) {
        return false;
    }
    constexpr std::array<char16_t, 7> finishing { u'.', u'!', u'?', u'\u2026', u'"', u'\'', u')' };
    const icu::UnicodeString& last = characters.back();
    return !(last.length() == 1
        && std::find(finishing.begin(), finishing.end(), last.charAt(0)) != finishing.end());
}

} // namespace

ServingSandwich::ServingSandwich(WordmerePipeline pipeline)
    : pipeline_(std::move(pipeline))
{
}

std::string ServingSandwich::run(std::string_view raw, TextCategory category, TextStyle style,
    CleanupLevel cleanup, const std::optional<std::string>& lang, const GenerateFunction& generate) const
{
    const TextStyle effective = ContractV2::effectiveStyle(category, style);
    const std::string language = sandwichLanguage(raw, lang);
    if (ContractV2::wordCount(raw) > sandwichOnePassWords) {
        return runChunked(raw, category, effective, cleanup, language, generate);
    }
    return sandwiched(raw, category, effective, cleanup, language, generate);
}

std::string ServingSandwich::runChunked(std::string_view raw, TextCategory category, TextStyle style,
    CleanupLevel cleanup, const std::string& lang, const GenerateFunction& generate) const
{
    const std::vector<std::string> chunks = Chunker::splitForModel(raw, sandwichChunkWords);
    if (chunks.empty()) {
        return pipeline_.deterministicOnly(raw, category, style, lang);
    }
    std::vector<std::string> results;
    results.reserve(chunks.size());
    for (const std::string& chunk : chunks) {
        results.push_back(sandwiched(chunk, category, style, cleanup, lang, generate));
    }
    return sandwichJoined(results, category == TextCategory::email ? "\n\n" : " ");
}

std::string ServingSandwich::sandwiched(std::string_view raw, TextCategory category, TextStyle style,
    CleanupLevel cleanup, const std::string& lang, const GenerateFunction& generate) const
{
    const std::string pre = pipeline_.preProcess(raw, category, true, lang);
    const std::optional<GuardResult> guarded = onePass(pre, category, style, cleanup, lang, generate);
    if (!guarded) {
        return pipeline_.postProcess(pre, category, style, lang);
    }
    if (didFallBack(guarded->tags)) {
        return guarded->text;
    }
    return pipeline_.postProcess(guarded->text, category, style, lang);
}

std::optional<GuardResult> ServingSandwich::onePass(const std::string& pre, TextCategory category,
    TextStyle style, CleanupLevel cleanup, const std::string& lang, const GenerateFunction& generate) const
{
    if (holdsPromptMarkup(pre)) {
        return std::nullopt;
    }
    const std::optional<std::string> generated = sandwichGenerate(
        generate, ContractV2::chatmlPrompt(category, style, cleanup, pre), ContractV2::maxTokens(pre));
    if (!generated) {
        return std::nullopt;
    }
    const std::string answer = sandwichAnswer(*generated);
    const std::string fallback = pipeline_.postProcess(pre, category, style, lang);
    return OutputGuards::applyGuards(pre, answer, category, style, fallback, cleanup, lang);
}

std::string ServingSandwich::runPure(std::string_view raw, TextCategory category, TextStyle style,
    CleanupLevel cleanup, [[maybe_unused]] const std::optional<std::string>& lang,
    const GenerateFunction& generate) const
{
    const std::string rawText(raw);
    if (holdsPromptMarkup(rawText)) {
        return rawText;
    }
    const TextStyle effective = ContractV2::effectiveStyle(category, style);
    const std::optional<std::string> generated = sandwichGenerate(generate,
        ContractV2::chatmlPrompt(category, effective, cleanup, rawText), ContractV2::maxTokens(rawText));
    if (!generated) {
        return rawText;
    }
    const std::string answer = stripLeakedRolePrefix(sandwichAnswer(*generated), rawText);
    if (answer.empty() || isDegenerate(rawText, answer)) {
        return rawText;
    }
    return answer;
}

std::string ServingSandwich::runModelA(std::string_view raw, TextCategory category, TextStyle style,
    [[maybe_unused]] CleanupLevel cleanup, [[maybe_unused]] const std::optional<std::string>& lang,
    const GenerateFunction& generate) const
{
    const TextStyle effective = ContractV2::effectiveStyle(category, style);
    const std::string rawText(raw);
    if (text::trimmed(rawText).empty()) {
        return rawText;
    }
    if (ContractV2::wordCount(rawText) <= sandwichModelAWords) {
        return runModelAChunk(rawText, effective, ContractV2::maxTokens(rawText), generate);
    }
    const std::vector<std::string> chunks = Chunker::splitForModel(rawText, sandwichModelAWords);
    if (chunks.empty()) {
        return rawText;
    }
    std::vector<std::string> results;
    results.reserve(chunks.size());
    for (const std::string& chunk : chunks) {
        results.push_back(
            runModelAChunk(chunk, effective, sandwichModelABudget(ContractV2::wordCount(chunk)), generate));
    }
    return sandwichJoined(results, " ");
}

std::string ServingSandwich::runModelAChunk(
    const std::string& chunk, TextStyle style, std::int32_t budget, const GenerateFunction& generate)
{
    if (holdsPromptMarkup(chunk)) {
        return chunk;
    }
    const std::optional<std::string> generated
        = sandwichGenerate(generate, ContractV2::chatmlPromptModelA(style, chunk), budget);
    if (!generated) {
        return chunk;
    }
    const std::string answer = sandwichAnswer(*generated);
    if (answer.empty() || isDegenerate(chunk, answer)) {
        return chunk;
    }
    return answer;
}

std::string ServingSandwich::runDeterministic(std::string_view raw, TextCategory category, TextStyle style,
    [[maybe_unused]] CleanupLevel cleanup, const std::optional<std::string>& lang) const
{
    return pipeline_.deterministicOnly(
        raw, category, ContractV2::effectiveStyle(category, style), sandwichLanguage(raw, lang));
}

bool ServingSandwich::didFallBack(const std::vector<std::string>& tags)
{
    constexpr std::array<std::string_view, 3> prefixes { "number_fallback", "number_ml_fallback",
        "polarity_fallback" };
    constexpr std::array<std::string_view, 4> exact { "truncation_fallback", "duplicate_fallback",
        "currency_fallback", "fence_fallback" };
    return std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) {
            return tag.starts_with(prefix);
        }) || std::find(exact.begin(), exact.end(), tag) != exact.end();
    });
}

std::string ServingSandwich::stripThinkBlock(std::string_view text)
{
    static const FixedRegex closing(u"</\\s*think\\b[^>]*>", RegexOptions::caseInsensitive);
    static const FixedRegex opening(u"<\\s*think\\b[^>]*>?", RegexOptions::caseInsensitive);
    icu::UnicodeString result = unicode::fromUtf8(text);
    if (closing.regex()) {
        const auto matches = closing.regex()->allMatches(result);
        if (matches && !matches->empty()) {
            result.remove(0, matches->back().range().end);
        }
    }
    if (opening.regex()) {
        const auto match = opening.regex()->firstMatch(result);
        if (match && !match->empty()) {
            result.truncate(match->front().range().start);
        }
    }
    return unicode::toUtf8(text::trimmed(result));
}

std::string ServingSandwich::stripLeakedRolePrefix(std::string_view text, std::string_view raw)
{
    constexpr std::array<std::string_view, 3> roles { "assistant", "system", "user" };
    const auto role = std::find_if(roles.begin(), roles.end(),
        [&](std::string_view word) { return sandwichStartsWithAsciiCaseless(text, word); });
    if (role == roles.end()) {
        return std::string(text);
    }
    const std::string dictated = unicode::toUtf8(unicode::lowercased(text::trimmed(unicode::fromUtf8(raw))));
    if (dictated.starts_with(*role)) {
        return std::string(text);
    }
    std::string_view rest = text.substr(role->size());
    if (rest.empty() || !sandwichIsLabelSeparator(rest.front())) {
        return std::string(text);
    }
    while (!rest.empty() && sandwichIsLabelSeparator(rest.front())) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return std::string(text);
    }
    return unicode::toUtf8(text::capitalizedFirst(unicode::fromUtf8(rest)));
}

bool ServingSandwich::isDegenerate(std::string_view input, std::string_view output)
{
    const std::int64_t inputWords = ContractV2::wordCount(input);
    const icu::UnicodeString outputText = unicode::fromUtf8(output);
    std::vector<icu::UnicodeString> words = text::whitespaceWords(outputText);
    const std::int64_t outputWords = std::int64_t(words.size());
    if (inputWords >= 3 && outputWords > std::max<std::int64_t>(2 * inputWords, 8)) {
        return true;
    }
    if (inputWords >= 8 && outputWords >= std::int64_t(1.6 * double(inputWords))
        && sandwichEndsUnfinished(outputText)) {
        return true;
    }
    for (icu::UnicodeString& word : words) {
        word = unicode::lowercased(word);
    }
    return sandwichRepeatsBlock(words);
}

bool ServingSandwich::holdsPromptMarkup(std::string_view userText)
{
    static const FixedRegex markup(u"<\\|im_start\\|>|<\\|im_end\\|>|<\\|endoftext\\|>|<\\s*/?\\s*think\\b",
        RegexOptions::caseInsensitive);
    if (!markup.regex()) {
        return true;
    }
    const auto match = markup.regex()->firstMatch(unicode::fromUtf8(userText));
    return !match || !match->empty();
}

} // namespace wordmere
