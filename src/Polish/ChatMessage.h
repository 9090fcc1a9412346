#pragma once

#include <string>

namespace tessary {

// One turn of a chat, as a tokenizer's chat template renders it.
struct ChatMessage {
    std::string role;
    std::string content;

    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

} // namespace tessary
