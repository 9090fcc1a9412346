#include "WordmereEngine/BuiltInVocabulary.h"

#include "WordmereEngine/MatchKey.h"
#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/UnicodeText.h"

#include <unordered_set>

namespace wordmere::BuiltInVocabulary {

namespace {

VocabWord row(
    const char* canonical, VocabWord::Matching matching, std::vector<std::string> exactSpellings = {})
{
    return VocabWord { canonical, {}, matching, std::move(exactSpellings) };
}

icu::UnicodeString keyOf(const VocabWord& word)
{
    return normalizeKey(unicode::fromUtf8(word.canonical)).text();
}

} // namespace

const std::vector<VocabWord>& words()
{
    using enum VocabWord::Matching;
    static const std::vector<VocabWord> table {
        row("Tessary", exact, { "Tesary" }),
        row("ChatGPT", exact),
        row("Claude", exact),
        row("DeepSeek", exact),
        row("Microsoft Copilot", exact),
        row("GitHub Copilot", exact),
        row("Midjourney", exact),
        row("Notion AI", exact),
        row("Replit", exact),
        row("Moonshot AI", exact),
        row("Grok", capitalizedExact),
        row("Muse", capitalizedExact),
        row("Kimi", exact),
        row("Opus", capitalizedExact),
        row("Sonnet", capitalizedExact),
        row("Fable", capitalizedExact),
        row("Codex", capitalizedExact),
        row("ElevenLabs", exact),
        row("OpenRouter", exact),
        row("SpaceX", exact),
    };
    return table;
}

std::vector<VocabWord> effectiveWords(const std::vector<VocabWord>& userWords)
{
    std::unordered_set<icu::UnicodeString, UnicodeStringHash> userKeys;
    for (const VocabWord& word : userWords) {
        userKeys.insert(keyOf(word));
    }
    std::vector<VocabWord> result = userWords;
    for (const VocabWord& word : words()) {
        if (!userKeys.contains(keyOf(word))) {
            result.push_back(word);
        }
    }
    return result;
}

} // namespace wordmere::BuiltInVocabulary
