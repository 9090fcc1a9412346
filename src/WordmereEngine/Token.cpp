#include "WordmereEngine/Token.h"

#include "WordmereEngine/CharacterClass.h"

namespace wordmere {

std::vector<Token> tokenize(const CharacterString& text)
{
    std::vector<Token> tokens;
    std::int32_t start = -1;
    for (std::int32_t i = 0; i < text.size(); ++i) {
        const bool space = unicode::isWhitespace(text.firstCodePoint(i));
        if (!space && start < 0) {
            start = i;
        } else if (space && start >= 0) {
            tokens.push_back({ start, i });
            start = -1;
        }
    }
    if (start >= 0) {
        tokens.push_back({ start, text.size() });
    }
    return tokens;
}

std::int32_t tokenCount(const icu::UnicodeString& text)
{
    return std::int32_t(tokenize(CharacterString(text)).size());
}

} // namespace wordmere
