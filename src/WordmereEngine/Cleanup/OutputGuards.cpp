#include "WordmereEngine/Cleanup/OutputGuards.h"

#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumberFidelityGuard.h"
#include "WordmereEngine/Cleanup/OutputRepairs.h"
#include "WordmereEngine/Cleanup/RepairResult.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace wordmere::OutputGuards {

namespace {

constexpr std::array<std::string_view, 21> guardNegations { "not", "don't", "dont", "won't", "wont", "can't",
    "cant", "isn't", "isnt", "doesn't", "doesnt", "didn't", "didnt", "never", "shouldn't", "shouldnt",
    "wouldn't", "wouldnt", "couldn't", "couldnt", "no" };

constexpr std::array<std::string_view, 23> guardPolarityWatch { "need", "needs", "want", "wants", "fix", "go",
    "going", "come", "coming", "send", "ship", "work", "works", "have", "has", "lift", "open", "close",
    "cancel", "confirm", "approve", "ready", "fine" };

bool guardIsNegation(const std::string& token)
{
    return std::find(guardNegations.begin(), guardNegations.end(), token) != guardNegations.end();
}

bool guardFinds(const FixedRegex& pattern, std::string_view text)
{
    if (!pattern.regex()) {
        return false;
    }
    const auto match = pattern.regex()->firstMatch(unicode::fromUtf8(text));
    return match && !match->empty();
}

std::vector<std::string> guardTokens(std::string_view text)
{
    static const FixedRegex tokenPattern(u"[A-Za-z][A-Za-z'\u2019]*");
    std::vector<std::string> tokens;
    if (!tokenPattern.regex()) {
        return tokens;
    }
    const auto matches = tokenPattern.regex()->allMatches(unicode::fromUtf8(text));
    for (const RegexMatch& match : matches.value_or(std::vector<RegexMatch> {})) {
        tokens.push_back(unicode::toUtf8(unicode::lowercased(match.text())));
    }
    return tokens;
}

std::vector<std::string> guardSpaceWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            words.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

std::set<std::string> guardRepeatedBlocks(std::string_view text, std::int32_t n)
{
    std::set<std::string> repeated;
    const std::vector<std::string> tokens = guardTokens(text);
    if (n < 1 || tokens.size() < std::size_t(n)) {
        return repeated;
    }
    std::set<std::string> seen;
    for (std::size_t start = 0; start + std::size_t(n) <= tokens.size(); ++start) {
        std::string block = tokens[start];
        for (std::size_t i = 1; i < std::size_t(n); ++i) {
            block += ' ';
            block += tokens[start + i];
        }
        if (!seen.insert(block).second) {
            repeated.insert(std::move(block));
        }
    }
    return repeated;
}

bool guardCurrencyInvented(std::string_view input, std::string_view output)
{
    static const FixedRegex sign(u"[$€£]");
    static const FixedRegex money(u"[$€£]|\\b(dollars?|bucks?|euros?|pounds?|krona|kronor|cents?|usd|eur)\\b",
        RegexOptions::caseInsensitive);
    return guardFinds(sign, output) && !guardFinds(money, input);
}

std::string guardJoined(const std::vector<icu::UnicodeString>& numbers)
{
    std::string joined;
    for (const icu::UnicodeString& number : numbers) {
        joined += joined.empty() ? "" : ",";
        joined += unicode::toUtf8(number);
    }
    return joined;
}

// The tag of the first English check that fails.
std::optional<std::string> guardEnglishFailure(
    std::string_view input, std::string_view output, CleanupLevel cleanup)
{
    const std::vector<icu::UnicodeString> suspects
        = NumberFidelityGuard::suspectNumbers(unicode::fromUtf8(input), unicode::fromUtf8(output));
    if (!suspects.empty()) {
        return "number_fallback:" + guardJoined(suspects);
    }
    const PolarityFlip flip = polarityFlip(input, output);
    if (flip.flipped) {
        return "polarity_fallback:" + flip.word.value_or("");
    }
    if (truncationSuspect(input, output, cleanup)) {
        return "truncation_fallback";
    }
    if (duplicateBlock(input, output, 6)) {
        return "duplicate_fallback";
    }
    if (guardCurrencyInvented(input, output)) {
        return "currency_fallback";
    }
    return std::nullopt;
}

// The tag of the first check for another language that fails.
std::optional<std::string> guardOtherFailure(
    std::string_view input, std::string_view output, std::string_view lang)
{
    const std::optional<icu::UnicodeString> number
        = NumberFidelityGuard::numberFidelityML(unicode::fromUtf8(input), unicode::fromUtf8(output), lang);
    if (number) {
        return "number_ml_fallback:" + unicode::toUtf8(*number);
    }
    if (duplicateBlock(input, output, 6)) {
        return "duplicate_fallback";
    }
    return std::nullopt;
}

std::optional<std::string> guardFailure(
    std::string_view input, std::string_view output, CleanupLevel cleanup, std::string_view lang)
{
    if (text::trimmed(output).empty() && !text::trimmed(input).empty()) {
        return "truncation_fallback";
    }
    std::optional<std::string> failure
        = lang == "en" ? guardEnglishFailure(input, output, cleanup) : guardOtherFailure(input, output, lang);
    if (failure) {
        return failure;
    }
    constexpr std::string_view fence = "```";
    if (output.find(fence) != std::string_view::npos && input.find(fence) == std::string_view::npos) {
        return "fence_fallback";
    }
    return std::nullopt;
}

void guardRepairWith(GuardResult& result, RepairResult repaired)
{
    result.text = std::move(repaired.text);
    result.tags.insert(result.tags.end(), repaired.tags.begin(), repaired.tags.end());
}

GuardResult guardRepaired(std::string_view input, std::string_view output, TextStyle style, bool english)
{
    GuardResult result { std::string(output), {} };
    guardRepairWith(result, emailSpaceRepair(result.text));
    guardRepairWith(result, nameRepair(input, result.text));
    if (english) {
        guardRepairWith(result, wordRepair(input, result.text));
        guardRepairWith(result, garbleRepair(input, result.text));
        if (style != TextStyle::veryCasual) {
            guardRepairWith(result, bareIRepair(result.text));
        }
    }
    guardRepairWith(result, ordinalFix(result.text));
    return result;
}

} // namespace

GuardResult applyGuards(std::string_view modelInput, std::string_view modelOutput,
    [[maybe_unused]] TextCategory category, TextStyle style, std::string_view fallback, CleanupLevel cleanup,
    std::string_view lang)
{
    if (std::optional<std::string> failure = guardFailure(modelInput, modelOutput, cleanup, lang)) {
        return { std::string(fallback), { std::move(*failure) } };
    }
    return guardRepaired(modelInput, modelOutput, style, lang == "en");
}

std::string apply(std::string_view modelInput, std::string_view modelOutput, TextCategory category,
    TextStyle style, std::string_view fallback, CleanupLevel cleanup)
{
    return applyGuards(modelInput, modelOutput, category, style, fallback, cleanup, "en").text;
}

NegationScan negatedVerbs(std::string_view text)
{
    const std::vector<std::string> tokens = guardTokens(text);
    NegationScan scan;
    scan.tokens.insert(tokens.begin(), tokens.end());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!guardIsNegation(tokens[i])) {
            continue;
        }
        for (std::size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < tokens.size(); ++j) {
            if (j != i) {
                scan.negated.insert(tokens[j]);
            }
        }
    }
    return scan;
}

PolarityFlip polarityFlip(std::string_view input, std::string_view output)
{
    const NegationScan before = negatedVerbs(input);
    const NegationScan after = negatedVerbs(output);
    for (std::string_view watched : guardPolarityWatch) {
        const std::string word(watched);
        if (!before.tokens.contains(word) || !after.tokens.contains(word)) {
            continue;
        }
        if (before.negated.contains(word) != after.negated.contains(word)) {
            return { true, word };
        }
    }
    return {};
}

bool truncationSuspect(std::string_view input, std::string_view output, CleanupLevel cleanup)
{
    const std::size_t inputWords = guardSpaceWords(input).size();
    if (inputWords <= 11) {
        return false;
    }
    const double ratio = double(guardSpaceWords(output).size()) / double(inputWords);
    static const FixedRegex cue(
        u"\\b(no,?\\s*wait|no\\s*weight|sorry|i mean|scratch that|actually|make it|rather)\\b",
        RegexOptions::caseInsensitive);
    const bool corrects = guardFinds(cue, input);
    switch (cleanup) {
    case CleanupLevel::light:
        return ratio < (corrects ? 0.3 : 0.62);
    case CleanupLevel::medium:
        return !corrects && ratio < 0.4;
    case CleanupLevel::off:
    case CleanupLevel::high:
        return false;
    }
    return false;
}

bool duplicateBlock(std::string_view input, std::string_view output, std::int32_t n)
{
    const std::set<std::string> inputBlocks = guardRepeatedBlocks(input, n);
    const std::set<std::string> outputBlocks = guardRepeatedBlocks(output, n);
    return std::any_of(outputBlocks.begin(), outputBlocks.end(),
        [&](const std::string& block) { return !inputBlocks.contains(block); });
}

} // namespace wordmere::OutputGuards
