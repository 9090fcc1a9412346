#pragma once

#include "WordmereEngine/Cleanup/GenerateFunction.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace wordmere {

// A stand-in for the caller's language model in tests. It answers each call with the next scripted reply (an
// answer text, or a throw) and records every prompt and budget it was given. With its script used up it
// echoes the user turn of the prompt. One test thread at a time.
class ScriptedGenerator {
public:
    struct Call {
        std::string prompt;
        std::int32_t budget = 0;
    };

    ScriptedGenerator& answers(std::string text)
    {
        replies_.push_back({ std::move(text), false });
        return *this;
    }
    ScriptedGenerator& throws()
    {
        replies_.push_back({ {}, true });
        return *this;
    }

    GenerateFunction function()
    {
        return [this](const std::string& prompt, std::int32_t budget) { return reply(prompt, budget); };
    }

    const std::vector<Call>& calls() const { return calls_; }

    // The user text of a ChatML prompt.
    static std::string userText(const std::string& prompt)
    {
        const std::string open = "<|im_start|>user\n";
        const std::size_t start = prompt.find(open);
        if (start == std::string::npos) {
            return {};
        }
        const std::size_t from = start + open.size();
        return prompt.substr(from, prompt.find("<|im_end|>", from) - from);
    }

private:
    struct Reply {
        std::string text;
        bool throws = false;
    };

    std::string reply(const std::string& prompt, std::int32_t budget)
    {
        calls_.push_back({ prompt, budget });
        if (replies_.empty()) {
            return userText(prompt);
        }
        const Reply next = replies_.front();
        replies_.pop_front();
        if (next.throws) {
            throw std::runtime_error("scripted model failure");
        }
        return next.text;
    }

    std::deque<Reply> replies_;
    std::vector<Call> calls_;
};

} // namespace wordmere
