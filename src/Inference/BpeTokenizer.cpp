#include "Inference/BpeTokenizer.h"

#include "Inference/ModelFileError.h"
#include "Inference/ModelJsonFile.h"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <array>
#include <limits>
#include <string>

namespace tessary::inference {

namespace {

using Json = nlohmann::json;

// The byte-level alphabet: printable Latin-1 bytes stand for themselves, the rest for code points from 256
// up.
struct BpeByteAlphabet {
    std::array<std::string, 256> byteToText;
    std::unordered_map<char32_t, std::uint8_t> codePointToByte;

    BpeByteAlphabet()
    {
        int next = 256;
        for (int b = 0; b < 256; ++b) {
            const bool printable
                = (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
            const char32_t codePoint = printable ? char32_t(b) : char32_t(next++);
            std::string text;
            icu::UnicodeString(UChar32(codePoint)).toUTF8String(text);
            byteToText[std::size_t(b)] = text;
            codePointToByte.emplace(codePoint, std::uint8_t(b));
        }
    }

    static const BpeByteAlphabet& instance()
    {
        static const BpeByteAlphabet alphabet;
        return alphabet;
    }
};

// The split pattern comes from the file: each search gets this many of ICU's match-engine time steps (each
// on the order of a millisecond), so a pattern that backtracks exponentially fails instead of hanging.
constexpr std::int32_t bpeSplitTimeLimit = 1000;

[[noreturn]] void bpeFail(const std::string& key, const std::string& problem)
{
    throw ModelFileError("tokenizer.json key '" + key + "'", problem);
}

std::string bpeType(const Json& part, const std::string& key)
{
    if (!part.is_object() || !part.contains("type") || !part["type"].is_string())
        bpeFail(key + ".type", "is missing");
    return part["type"].get<std::string>();
}

// A tokenizer part that is absent, null or of one of `accepted` types; its type, empty when absent.
std::string bpeOptionalPart(
    const Json& tokenizer, const std::string& key, std::initializer_list<const char*> accepted)
{
    const auto found = tokenizer.find(key);
    if (found == tokenizer.end() || found->is_null())
        return {};
    const std::string type = bpeType(*found, key);
    for (const char* name : accepted) {
        if (type == name)
            return type;
    }
    bpeFail(key + ".type", "is \"" + type + "\", which is not supported");
}

// The Boolean under `flag` of `part` (at `key` in the file), `fallback` when it is absent or null.
bool bpeFlag(const Json& part, const std::string& key, const char* flag, bool fallback)
{
    const auto found = part.find(flag);
    if (found == part.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        bpeFail(key + "." + flag, "is not true or false");
    return found->get<bool>();
}

void bpeCheckByteLevel(const Json& part, const std::string& key)
{
    for (const char* flag : { "add_prefix_space", "use_regex" }) {
        if (bpeFlag(part, key, flag, false))
            bpeFail(key + "." + flag, "is true, which is not supported");
    }
}

// The file's pattern with `\s` and `\S` spelt as White_Space, which ICU's `\s` is not.
icu::UnicodeString bpeWhiteSpacePattern(const std::string& pattern)
{
    std::string converted;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            const char next = pattern[++i];
            if (next == 's')
                converted += "\\p{White_Space}";
            else if (next == 'S')
                converted += "\\P{White_Space}";
            else
                converted += std::string { '\\', next };
        } else {
            converted += pattern[i];
        }
    }
    return icu::UnicodeString::fromUTF8(converted);
}

std::optional<std::string> bpeConfigToken(const Json& config, const char* key)
{
    const auto found = config.find(key);
    if (found == config.end() || found->is_null())
        return std::nullopt;
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_object() && found->contains("content") && (*found)["content"].is_string())
        return (*found)["content"].get<std::string>();
    throw ModelFileError("tokenizer_config.json key '" + std::string(key) + "'", "is not a token text");
}

// The list under `key`, or an empty one when it is absent.
const Json& bpeList(const Json& object, const char* key)
{
    static const Json empty = Json::array();
    const auto found = object.find(key);
    return found == object.end() ? empty : *found;
}

} // namespace

BpeTokenizer::~BpeTokenizer() = default;

std::shared_ptr<const BpeTokenizer> BpeTokenizer::load(const std::filesystem::path& folder)
{
    const Json tokenizer
        = ModelJsonFile::readObject(folder / "tokenizer.json", ModelJsonFile::tokenizerFileBytes);
    const auto configPath = folder / "tokenizer_config.json";
    const Json config = std::filesystem::exists(configPath)
        ? ModelJsonFile::readObject(configPath, ModelJsonFile::smallFileBytes)
        : Json::object();
    return fromJson(tokenizer, config);
}

std::shared_ptr<const BpeTokenizer> BpeTokenizer::fromJson(const Json& tokenizer, const Json& tokenizerConfig)
{
    if (!tokenizer.is_object())
        throw ModelFileError("tokenizer.json", "is not a JSON object");
    std::shared_ptr<BpeTokenizer> result(new BpeTokenizer());
    result->m_nfc = bpeOptionalPart(tokenizer, "normalizer", { "NFC" }) == "NFC";
    if (bpeOptionalPart(tokenizer, "post_processor", { "ByteLevel" }) == "ByteLevel")
        bpeCheckByteLevel(tokenizer["post_processor"], "post_processor");
    if (bpeOptionalPart(tokenizer, "decoder", { "ByteLevel" }) == "ByteLevel")
        bpeCheckByteLevel(tokenizer["decoder"], "decoder");
    if (!tokenizer.contains("model"))
        bpeFail("model", "is missing");
    const Json& added = bpeList(tokenizer, "added_tokens");
    if (!added.is_array())
        bpeFail("added_tokens", "is not a list");
    result->readModel(tokenizer["model"]);
    if (!tokenizer.contains("pre_tokenizer") || tokenizer["pre_tokenizer"].is_null())
        bpeFail("pre_tokenizer", "is missing");
    result->readPreTokenizer(tokenizer["pre_tokenizer"]);
    result->readAddedTokens(added);
    result->m_bos = bpeConfigToken(tokenizerConfig, "bos_token");
    result->m_eos = bpeConfigToken(tokenizerConfig, "eos_token");
    result->m_unknown = bpeConfigToken(tokenizerConfig, "unk_token");
    return result;
}

void BpeTokenizer::readModel(const Json& model)
{
    if (bpeType(model, "model") != "BPE")
        bpeFail("model.type", "is \"" + model["type"].get<std::string>() + "\", which is not supported");
    if (bpeFlag(model, "model", "byte_fallback", false))
        bpeFail("model.byte_fallback", "is true, which is not supported");
    const auto vocab = model.find("vocab");
    if (vocab == model.end() || !vocab->is_object())
        bpeFail("model.vocab", "is missing or not an object");
    for (const auto& [text, id] : vocab->items()) {
        if (!id.is_number_integer() || id.get<std::int64_t>() < 0
            || id.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() / 2)
            bpeFail("model.vocab." + text, "is not a token id");
        const auto value = id.get<std::int32_t>();
        m_vocab.emplace(text, value);
        m_idToToken[value] = text;
    }
    const auto merges = model.find("merges");
    if (merges == model.end() || !merges->is_array())
        bpeFail("model.merges", "is missing or not a list");
    int rank = 0;
    for (const Json& merge : *merges) {
        std::string left;
        std::string right;
        if (merge.is_string()) {
            const auto text = merge.get<std::string>();
            const auto space = text.find(' ');
            if (space == std::string::npos || text.find(' ', space + 1) != std::string::npos)
                bpeFail("model.merges[" + std::to_string(rank) + "]", "is not two symbols");
            left = text.substr(0, space);
            right = text.substr(space + 1);
        } else if (merge.is_array() && merge.size() == 2 && merge[0].is_string() && merge[1].is_string()) {
            left = merge[0].get<std::string>();
            right = merge[1].get<std::string>();
        } else {
            bpeFail("model.merges[" + std::to_string(rank) + "]", "is not two symbols");
        }
        if (!m_vocab.contains(left) || !m_vocab.contains(right) || !m_vocab.contains(left + right))
            bpeFail("model.merges[" + std::to_string(rank) + "]",
                "merges symbols that are not in the vocabulary (\"" + left + "\", \"" + right + "\")");
        m_mergeRanks.emplace(left + ' ' + right, rank++);
    }
}

void BpeTokenizer::readPreTokenizer(const Json& preTokenizer)
{
    const std::string type = bpeType(preTokenizer, "pre_tokenizer");
    const Json* sequence = type == "Sequence" ? &bpeList(preTokenizer, "pretokenizers") : nullptr;
    if (sequence && !sequence->is_array())
        bpeFail("pre_tokenizer.pretokenizers", "is not a list");
    bool byteLevel = false;
    for (std::size_t i = 0; i < (sequence ? sequence->size() : 1); ++i) {
        const std::string key = sequence ? "pre_tokenizer.pretokenizers[" + std::to_string(i) + "]"
                                         : std::string("pre_tokenizer");
        const Json& step = sequence ? (*sequence)[i] : preTokenizer;
        const std::string stepType = bpeType(step, key);
        if (stepType == "ByteLevel") {
            bpeCheckByteLevel(step, key);
            byteLevel = true;
            continue;
        }
        if (stepType != "Split" || m_split)
            bpeFail(key + ".type", "is \"" + stepType + "\", which is not supported here");
        const auto behavior = step.find("behavior");
        if (behavior == step.end() || *behavior != Json("Isolated") || bpeFlag(step, key, "invert", false))
            bpeFail(key + ".behavior", "is not \"Isolated\"");
        const auto pattern = step.find("pattern");
        if (pattern == step.end() || !pattern->is_object() || !pattern->contains("Regex")
            || !(*pattern)["Regex"].is_string())
            bpeFail(key + ".pattern", "is not a regular expression");
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        m_split.reset(icu::RegexPattern::compile(
            bpeWhiteSpacePattern((*pattern)["Regex"].get<std::string>()), 0, where, status));
        if (U_FAILURE(status))
            bpeFail(key + ".pattern", "is not a valid regular expression");
    }
    if (!byteLevel)
        bpeFail("pre_tokenizer", "has no ByteLevel step");
}

void BpeTokenizer::readAddedTokens(const Json& added)
{
    for (std::size_t i = 0; i < added.size(); ++i) {
        const Json& token = added[i];
        const std::string key = "added_tokens[" + std::to_string(i) + "]";
        if (!token.is_object() || !token.contains("id") || !token["id"].is_number_integer()
            || token["id"].get<std::int64_t>() < 0 || token["id"].get<std::int64_t>() > (1 << 24))
            bpeFail(key + ".id", "is missing or not a token id");
        if (!token.contains("content") || !token["content"].is_string()
            || token["content"].get<std::string>().empty())
            bpeFail(key + ".content", "is missing or empty");
        m_added.push_back({ token["content"].get<std::string>(), token["id"].get<std::int32_t>(),
            bpeFlag(token, key, "special", false) });
    }
    for (const auto& token : m_added) {
        m_idToToken[token.id] = token.content;
        m_addedById[token.id] = &token;
        m_vocab[token.content] = token.id;
    }
}

const BpeTokenizer::AddedToken* BpeTokenizer::addedAt(std::string_view text, std::size_t position) const
{
    const AddedToken* longest = nullptr;
    for (const auto& token : m_added) {
        if (text.substr(position).starts_with(token.content)
            && (!longest || token.content.size() > longest->content.size()))
            longest = &token;
    }
    return longest;
}

std::vector<std::int32_t> BpeTokenizer::encode(std::string_view text) const
{
    std::vector<std::int32_t> ids;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const AddedToken* token = addedAt(text, i)) {
            encodePiece(text.substr(pieceStart, i - pieceStart), ids);
            ids.push_back(token->id);
            i += token->content.size();
            pieceStart = i;
        } else {
            ++i;
        }
    }
    encodePiece(text.substr(pieceStart), ids);
    return ids;
}

std::vector<std::int32_t> BpeTokenizer::encodePlain(std::string_view text) const
{
    std::vector<std::int32_t> ids;
    encodePiece(text, ids);
    return ids;
}

void BpeTokenizer::encodePiece(std::string_view text, std::vector<std::int32_t>& ids) const
{
    if (text.empty())
        return;
    icu::UnicodeString unicode
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    if (m_nfc) {
        UErrorCode status = U_ZERO_ERROR;
        unicode = icu::Normalizer2::getNFCInstance(status)->normalize(unicode, status);
    }
    const auto& alphabet = BpeByteAlphabet::instance();
    auto emitWord = [&](std::int32_t start, std::int32_t end) {
        if (end <= start)
            return;
        std::string bytes;
        unicode.tempSubStringBetween(start, end).toUTF8String(bytes);
        std::string word;
        for (const char byte : bytes)
            word += alphabet.byteToText[std::uint8_t(byte)];
        mergeWord(word, ids);
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_split->matcher(unicode, status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(bpeSplitTimeLimit, status);
    std::int32_t previous = 0;
    while (U_SUCCESS(status) && matcher->find(status)) {
        const std::int32_t start = matcher->start(status);
        const std::int32_t end = matcher->end(status);
        emitWord(previous, start);
        emitWord(start, end);
        previous = end;
    }
    if (status == U_REGEX_TIME_OUT)
        bpeFail("pre_tokenizer.pattern", "takes too long to split the text");
    if (U_FAILURE(status))
        bpeFail("pre_tokenizer.pattern", std::string("cannot split the text (") + u_errorName(status) + ")");
    emitWord(previous, unicode.length());
}

void BpeTokenizer::mergeWord(const std::string& word, std::vector<std::int32_t>& ids) const
{
    // Split into the alphabet's characters (each one to four UTF-8 bytes).
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < word.size();) {
        const auto lead = std::uint8_t(word[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        symbols.push_back(word.substr(i, length));
        i += length;
    }
    while (symbols.size() > 1) {
        int bestRank = std::numeric_limits<int>::max();
        std::size_t best = 0;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            const auto found = m_mergeRanks.find(symbols[i] + ' ' + symbols[i + 1]);
            if (found != m_mergeRanks.end() && found->second < bestRank) {
                bestRank = found->second;
                best = i;
            }
        }
        if (bestRank == std::numeric_limits<int>::max())
            break;
        symbols[best] += symbols[best + 1];
        symbols.erase(symbols.begin() + std::ptrdiff_t(best) + 1);
    }
    for (const auto& symbol : symbols) {
        const auto found = m_vocab.find(symbol);
        if (found == m_vocab.end())
            throw ModelFileError("tokenizer.json key 'model.vocab'", "has no token \"" + symbol + "\"");
        ids.push_back(found->second);
    }
}

std::string BpeTokenizer::decode(std::span<const std::int32_t> ids, bool skipSpecialTokens) const
{
    const auto& alphabet = BpeByteAlphabet::instance();
    std::string bytes;
    for (const std::int32_t id : ids) {
        const auto token = m_idToToken.find(id);
        if (token == m_idToToken.end())
            continue;
        if (const auto added = m_addedById.find(id); added != m_addedById.end()) {
            if (!(added->second->special && skipSpecialTokens))
                bytes += added->second->content;
            continue;
        }
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(token->second);
        for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            const auto found = alphabet.codePointToByte.find(char32_t(text.char32At(i)));
            if (found != alphabet.codePointToByte.end())
                bytes += char(found->second);
            else
                icu::UnicodeString(text.char32At(i)).toUTF8String(bytes);
        }
    }
    std::string valid;
    icu::UnicodeString::fromUTF8(bytes).toUTF8String(valid);
    return valid;
}

std::optional<std::int32_t> BpeTokenizer::tokenToId(std::string_view token) const
{
    const auto found = m_vocab.find(std::string(token));
    if (found == m_vocab.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> BpeTokenizer::idToToken(std::int32_t id) const
{
    const auto found = m_idToToken.find(id);
    if (found == m_idToToken.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

} // namespace tessary::inference
