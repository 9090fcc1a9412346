#pragma once

#include "Polish/Tokenizer.h"

#include <functional>
#include <utility>

namespace tessary {

// A tokenizer for tests: one token per byte (the id is the byte's value) and the chat format's special
// strings as single tokens from 256 on: "<|endoftext|>", "<|im_start|>", "<|im_end|>", "<think>", "</think>".
// Adds no tokens around a sequence, has no beginning-of-sequence or unknown token, ends sequences with
// "<|im_end|>" and has no chat template.
class FakeTokenizer final : public Tokenizer {
public:
    // `onEncode` runs at every encoding, plain or not.
    explicit FakeTokenizer(std::function<void()> onEncode = {})
        : onEncode_(std::move(onEncode))
    {
    }

    static constexpr TokenID endOfTextID = 256;
    static constexpr TokenID imStartID = 257;
    static constexpr TokenID imEndID = 258;
    static constexpr TokenID thinkID = 259;
    static constexpr TokenID thinkEndID = 260;

    std::vector<TokenID> encode(std::string_view text, bool addSpecialTokens) const override;
    std::vector<TokenID> encodePlain(std::string_view text) const override;
    std::string decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const override;
    std::optional<TokenID> tokenToID(std::string_view token) const override;
    std::optional<std::string> idToToken(TokenID id) const override;
    std::optional<SpecialToken> bosToken() const override;
    std::optional<SpecialToken> eosToken() const override;
    std::optional<SpecialToken> unknownToken() const override;
    std::vector<TokenID> applyChatTemplate(const std::vector<ChatMessage>& messages) const override;

private:
    void encoded() const;

    std::function<void()> onEncode_;
};

} // namespace tessary
