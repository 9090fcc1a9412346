#include "WordmereEngine/ContractV2.h"

#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

namespace wordmere::ContractV2 {

namespace {

bool separatesWords(const icu::UnicodeString& character)
{
    return character == u" " || character == u"\t" || character == u"\n" || character == u"\r"
        || character == u"\r\n";
}

} // namespace

std::int32_t wordCount(std::string_view text)
{
    const CharacterString characters(unicode::fromUtf8(text));
    std::int32_t words = 0;
    bool inWord = false;
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        const bool separator = separatesWords(characters.character(i));
        if (!separator && !inWord) {
            ++words;
        }
        inWord = !separator;
    }
    return words;
}

} // namespace wordmere::ContractV2
