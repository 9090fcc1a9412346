#include "WordmereEngine/Cleanup/ContractV2Prompts.h"

#include "WordmereEngine/ContractV2.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace wordmere::ContractV2 {

namespace {

constexpr std::string_view instruction = "Clean up dictated speech into final text.";
constexpr std::int32_t minimumTokens = 512;
constexpr double tokensPerWord = 1.6;

std::string& append(std::string& text, std::initializer_list<std::string_view> parts)
{
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

} // namespace

TextStyle effectiveStyle(TextCategory category, TextStyle style)
{
    return category == TextCategory::code || category == TextCategory::ai ? TextStyle::formal : style;
}

std::string systemPrompt(TextCategory category, TextStyle style, CleanupLevel cleanup)
{
    std::string prompt;
    return append(prompt,
        { instruction, " mode=", rawValue(category), " style=", rawValue(effectiveStyle(category, style)),
            " cleanup=", rawValue(cleanup) });
}

std::string chatmlPrompt(
    TextCategory category, TextStyle style, CleanupLevel cleanup, std::string_view userText)
{
    std::string prompt;
    return append(prompt,
        { "<|im_start|>system\n", systemPrompt(category, style, cleanup), "<|im_end|>\n",
            "<|im_start|>user\n", userText, "<|im_end|>\n<|im_start|>assistant\n" });
}

std::string chatmlPromptModelA(TextStyle style, std::string_view userText)
{
    std::string prompt;
    return append(prompt,
        { "<|im_start|>system\n", instruction, " style=", rawValue(style), "<|im_end|>\n",
            "<|im_start|>user\n", userText, "<|im_end|>\n",
            "<|im_start|>assistant\n<think>\n\n</think>\n\n" });
}

std::int32_t maxTokens(std::int32_t inputWords)
{
    if (inputWords <= 0) {
        return minimumTokens;
    }
    // Counts beyond any real text would overflow the budget's integer; they get the largest budget.
    const double tokens
        = std::min(double(inputWords) * tokensPerWord, double(std::numeric_limits<std::int32_t>::max()));
    return std::max(minimumTokens, std::int32_t(tokens));
}

std::int32_t maxTokens(std::string_view forInput)
{
    return maxTokens(wordCount(forInput));
}

} // namespace wordmere::ContractV2
