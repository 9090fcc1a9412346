#pragma once

#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <cstdint>
#include <string>
#include <string_view>

// The prompt contract with the cleanup model: the style asked for, the system prompt, the two ChatML prompt
// layouts and the token budget. The word count of the contract is in WordmereEngine/ContractV2.h.
namespace wordmere::ContractV2 {

// Code and prompts to an AI are always cleaned up formally; other categories keep the style asked for.
TextStyle effectiveStyle(TextCategory category, TextStyle style);

std::string systemPrompt(TextCategory category, TextStyle style, CleanupLevel cleanup);

// The full contract: system turn, the user text exactly as given, and the assistant turn opened.
std::string chatmlPrompt(
    TextCategory category, TextStyle style, CleanupLevel cleanup, std::string_view userText);

// The style-only contract, with the style used as given and an empty reasoning block already closed so that
// the model answers at once.
std::string chatmlPromptModelA(TextStyle style, std::string_view userText);

// The generation budget: 1.6 tokens per input word, at least 512.
std::int32_t maxTokens(std::int32_t inputWords);
std::int32_t maxTokens(std::string_view forInput);

} // namespace wordmere::ContractV2
