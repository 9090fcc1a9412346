#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::inference {

// SentencePiece's decoding of the speech model's tokens: "▁" as a space, control pieces dropped, the unknown
// piece as " ⁇ ", and byte pieces ("<0xNN>") as their bytes, a run of them read as UTF-8 with each byte
// that starts no valid character replaced by U+FFFD. The text is trimmed of spaces.
class ParakeetDetokenizer {
public:
    // SentencePiece's piece types.
    enum PieceType : std::int32_t {
        Normal = 1,
        Unknown = 2,
        Control = 3,
        UserDefined = 4,
        Unused = 5,
        Byte = 6
    };

    // One type per piece; pieces without types (an empty list) are normal.
    ParakeetDetokenizer(const std::vector<std::string>& pieces, const std::vector<std::int32_t>& types);

    std::string text(const std::vector<std::int64_t>& tokens) const;

private:
    // The surface of each piece; the byte of each byte piece, or -1.
    std::vector<std::string> m_surfaces;
    std::vector<int> m_bytes;
};

} // namespace tessary::inference
