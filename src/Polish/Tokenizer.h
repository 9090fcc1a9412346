#pragma once

#include "Polish/ChatMessage.h"
#include "Polish/SpecialToken.h"
#include "Polish/TokenID.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Turns text into a model's token ids and back. Special-token strings in the text (such as "<|im_start|>")
// are single tokens, except in plain mode.
class Tokenizer {
public:
    virtual ~Tokenizer() = default;

    // The ids of `text`; `addSpecialTokens` adds the tokens the model's format puts around every sequence.
    virtual std::vector<TokenID> encode(std::string_view text, bool addSpecialTokens) const = 0;
    // The ids of `text` with every special-token string treated as ordinary text and nothing added.
    virtual std::vector<TokenID> encodePlain(std::string_view text) const = 0;
    virtual std::string decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const = 0;
    virtual std::optional<TokenID> tokenToID(std::string_view token) const = 0;
    virtual std::optional<std::string> idToToken(TokenID id) const = 0;
    virtual std::optional<SpecialToken> bosToken() const = 0;
    virtual std::optional<SpecialToken> eosToken() const = 0;
    virtual std::optional<SpecialToken> unknownToken() const = 0;
    // The ids of the messages rendered by the tokenizer's chat template. Throws TokenizerError (missing chat
    // template) when the tokenizer has none.
    virtual std::vector<TokenID> applyChatTemplate(const std::vector<ChatMessage>& messages) const = 0;
};

} // namespace tessary
