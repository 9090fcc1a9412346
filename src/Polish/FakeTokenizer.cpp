#include "Polish/FakeTokenizer.h"

#include "Polish/TokenizerError.h"

#include <array>

namespace tessary {

namespace {

constexpr std::array<std::string_view, 5> fakeTokenizerSpecials { "<|endoftext|>", "<|im_start|>",
    "<|im_end|>", "<think>", "</think>" };

std::optional<TokenID> fakeTokenizerSpecialID(std::string_view text)
{
    for (std::size_t index = 0; index < fakeTokenizerSpecials.size(); ++index) {
        if (fakeTokenizerSpecials[index] == text) {
            return FakeTokenizer::endOfTextID + TokenID(index);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> fakeTokenizerSpecialText(TokenID id)
{
    auto index = id - FakeTokenizer::endOfTextID;
    if (index < 0 || index >= TokenID(fakeTokenizerSpecials.size())) {
        return std::nullopt;
    }
    return fakeTokenizerSpecials[std::size_t(index)];
}

} // namespace

void FakeTokenizer::encoded() const
{
    if (onEncode_) {
        onEncode_();
    }
}

std::vector<TokenID> FakeTokenizer::encode(std::string_view text, bool) const
{
    encoded();
    std::vector<TokenID> ids;
    std::size_t position = 0;
    while (position < text.size()) {
        bool matched = false;
        for (auto special : fakeTokenizerSpecials) {
            if (text.substr(position, special.size()) == special) {
                ids.push_back(*fakeTokenizerSpecialID(special));
                position += special.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            ids.push_back(TokenID(static_cast<unsigned char>(text[position])));
            ++position;
        }
    }
    return ids;
}

std::vector<TokenID> FakeTokenizer::encodePlain(std::string_view text) const
{
    encoded();
    std::vector<TokenID> ids;
    ids.reserve(text.size());
    for (char byte : text) {
        ids.push_back(TokenID(static_cast<unsigned char>(byte)));
    }
    return ids;
}

std::string FakeTokenizer::decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const
{
    std::string text;
    for (auto id : ids) {
        if (id >= 0 && id < 256) {
            text.push_back(char(id));
        } else if (auto special = fakeTokenizerSpecialText(id); special && !skipSpecialTokens) {
            text += *special;
        }
    }
    return text;
}

std::optional<TokenID> FakeTokenizer::tokenToID(std::string_view token) const
{
    if (token.size() == 1) {
        return TokenID(static_cast<unsigned char>(token[0]));
    }
    return fakeTokenizerSpecialID(token);
}

std::optional<std::string> FakeTokenizer::idToToken(TokenID id) const
{
    if (id >= 0 && id < 256) {
        return std::string(1, char(id));
    }
    if (auto special = fakeTokenizerSpecialText(id)) {
        return std::string(*special);
    }
    return std::nullopt;
}

std::optional<SpecialToken> FakeTokenizer::bosToken() const
{
    return std::nullopt;
}

std::optional<SpecialToken> FakeTokenizer::eosToken() const
{
    return SpecialToken { "<|im_end|>", imEndID };
}

std::optional<SpecialToken> FakeTokenizer::unknownToken() const
{
    return std::nullopt;
}

std::vector<TokenID> FakeTokenizer::applyChatTemplate(const std::vector<ChatMessage>&) const
{
    throw TokenizerError::missingChatTemplate();
}

} // namespace tessary
