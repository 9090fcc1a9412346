#pragma once

#include <nlohmann/json_fwd.hpp>
#include <unicode/uversion.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tessary::inference {

// A byte-level BPE tokenizer read from a tokenizer.json of the Qwen family: the added tokens are split out
// whole first, each remaining piece is NFC-normalised, split by the file's regular expression (its matches
// and the text between them, `\s` meaning White_Space), mapped byte by byte onto the printable byte alphabet
// and merged pair by pair in the order of the merge ranks. Nothing is added around a sequence. Decoding maps
// the alphabet back to bytes; bytes that are not UTF-8 become U+FFFD. Immutable after loading, so it is safe
// to share between threads.
class BpeTokenizer {
public:
    struct AddedToken {
        std::string content;
        std::int32_t id = 0;
        bool special = false;
    };

    // Reads tokenizer.json and, when present, tokenizer_config.json of `folder`. Throws ModelFileError naming
    // the file and key of anything missing, mistyped or not implemented (an unknown normalizer,
    // pre-tokenizer, model, post-processor or decoder; a merge of symbols the vocabulary lacks).
    static std::shared_ptr<const BpeTokenizer> load(const std::filesystem::path& folder);
    static std::shared_ptr<const BpeTokenizer> fromJson(
        const nlohmann::json& tokenizer, const nlohmann::json& tokenizerConfig);

    ~BpeTokenizer();
    BpeTokenizer(const BpeTokenizer&) = delete;
    BpeTokenizer& operator=(const BpeTokenizer&) = delete;

    // The ids of `text`, every added token's text in it being that one token.
    std::vector<std::int32_t> encode(std::string_view text) const;
    // The ids of `text` with added tokens' texts treated as ordinary text.
    std::vector<std::int32_t> encodePlain(std::string_view text) const;
    // The text of `ids`; special added tokens are left out when `skipSpecialTokens`. Ids outside the
    // vocabulary are left out.
    std::string decode(std::span<const std::int32_t> ids, bool skipSpecialTokens) const;

    std::optional<std::int32_t> tokenToId(std::string_view token) const;
    std::optional<std::string> idToToken(std::int32_t id) const;
    const std::vector<AddedToken>& addedTokens() const { return m_added; }
    // The texts tokenizer_config.json names, when it does.
    const std::optional<std::string>& bosToken() const { return m_bos; }
    const std::optional<std::string>& eosToken() const { return m_eos; }
    const std::optional<std::string>& unknownToken() const { return m_unknown; }

private:
    BpeTokenizer() = default;
    void readModel(const nlohmann::json& model);
    void readPreTokenizer(const nlohmann::json& preTokenizer);
    void readAddedTokens(const nlohmann::json& added);
    void encodePiece(std::string_view text, std::vector<std::int32_t>& ids) const;
    void mergeWord(const std::string& word, std::vector<std::int32_t>& ids) const;
    const AddedToken* addedAt(std::string_view text, std::size_t position) const;

    std::unordered_map<std::string, std::int32_t> m_vocab;
    // Keyed by id rather than indexed, so a file's sparse ids (one of 100,000,000, say) cost one entry each.
    std::unordered_map<std::int32_t, std::string> m_idToToken;
    std::unordered_map<std::string, int> m_mergeRanks;
    std::vector<AddedToken> m_added;
    std::unordered_map<std::int32_t, const AddedToken*> m_addedById;
    std::unique_ptr<icu::RegexPattern> m_split;
    bool m_nfc = false;
    std::optional<std::string> m_bos;
    std::optional<std::string> m_eos;
    std::optional<std::string> m_unknown;
};

} // namespace tessary::inference
