#pragma once

#include "Polish/TokenID.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class Tokenizer;

// A chat prompt of the polish model: the system turn, the user's text and the assistant opener (after an
// empty reasoning block).
struct ChatPrompt {
    static constexpr std::string_view systemOpener = "<|im_start|>system\n";
    static constexpr std::string_view userOpener = "<|im_end|>\n<|im_start|>user\n";
    static constexpr std::string_view assistantOpener
        = "<|im_end|>\n<|im_start|>assistant\n<think>\n\n</think>\n\n";

    // The system turn and the user opener around `systemPrompt`, taken as it is.
    static std::string prefixText(std::string_view systemPrompt);

    // Both texts trimmed. The prefix and the assistant opener are encoded with their special tokens, the
    // user's text in plain mode, so no text of the user's can open or close a turn.
    static ChatPrompt encode(
        const Tokenizer& tokenizer, std::string_view systemPrompt, std::string_view text);

    std::string prefix;
    std::vector<TokenID> prefixIDs;
    // Every id of the prompt, the prefix's first.
    std::vector<TokenID> ids;
};

} // namespace tessary
