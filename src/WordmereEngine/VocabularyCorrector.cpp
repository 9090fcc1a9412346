#include "WordmereEngine/VocabularyCorrector.h"

#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/EditDistance.h"
#include "WordmereEngine/UnicodeText.h"

namespace wordmere {

namespace {

std::vector<icu::UnicodeString> composedCharacters(std::string_view text)
{
    const CharacterString characters(unicode::fromUtf8(text));
    std::vector<icu::UnicodeString> result;
    result.reserve(std::size_t(characters.size()));
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        result.push_back(unicode::composed(characters.character(i)));
    }
    return result;
}

} // namespace

VocabularyCorrector::VocabularyCorrector(const std::vector<VocabWord>& words)
    : index_(words)
{
}

std::int32_t VocabularyCorrector::damerauLevenshtein(std::string_view a, std::string_view b)
{
    const auto x = composedCharacters(a);
    const auto y = composedCharacters(b);
    return optimalStringAlignment(std::int32_t(x.size()), std::int32_t(y.size()),
        [&](std::int32_t i, std::int32_t j) { return x[std::size_t(i)] == y[std::size_t(j)]; });
}

} // namespace wordmere
