#include "Inference/ParakeetDetokenizer.h"

#include <cstddef>
#include <string_view>

namespace tessary::inference {

namespace {

constexpr std::string_view detokenizerWordBoundary = "\xE2\x96\x81"; // ▁
constexpr std::string_view detokenizerUnknown = " \xE2\x81\x87 "; // " ⁇ "
constexpr std::string_view detokenizerReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The byte of a piece "<0xNN>" (two upper-case hexadecimal digits), or -1.
int detokenizerPieceByte(std::string_view piece)
{
    if (piece.size() != 6 || !piece.starts_with("<0x") || piece[5] != '>')
        return -1;
    int value = 0;
    for (char digit : piece.substr(3, 2)) {
        if (digit >= '0' && digit <= '9')
            value = value * 16 + (digit - '0');
        else if (digit >= 'A' && digit <= 'F')
            value = value * 16 + (digit - 'A' + 10);
        else
            return -1;
    }
    return value;
}

// The length of the valid UTF-8 character at the start of `bytes` (shortest form, no surrogate, at most
// U+10FFFF), or 0.
std::size_t detokenizerCharacterLength(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void detokenizerAppendBytes(std::string_view bytes, std::string& text)
{
    while (!bytes.empty()) {
        const std::size_t length = detokenizerCharacterLength(bytes);
        text += length ? bytes.substr(0, length) : detokenizerReplacement;
        bytes.remove_prefix(length ? length : 1);
    }
}

std::string detokenizerTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

ParakeetDetokenizer::ParakeetDetokenizer(
    const std::vector<std::string>& pieces, const std::vector<std::int32_t>& types)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::int32_t type = types.empty() ? Normal : types[i];
        const int byte = type == Byte ? detokenizerPieceByte(pieces[i]) : -1;
        std::string surface;
        if (type == Unknown)
            surface = detokenizerUnknown;
        else if (type != Control && byte < 0)
            surface = pieces[i];
        for (auto at = surface.find(detokenizerWordBoundary); at != std::string::npos;
             at = surface.find(detokenizerWordBoundary, at))
            surface.replace(at, detokenizerWordBoundary.size(), " ");
        m_surfaces.push_back(std::move(surface));
        m_bytes.push_back(byte);
    }
}

std::string ParakeetDetokenizer::text(const std::vector<std::int64_t>& tokens) const
{
    std::string joined;
    std::string bytes;
    for (std::int64_t token : tokens) {
        const auto index = std::size_t(token);
        if (m_bytes[index] >= 0) {
            bytes += char(m_bytes[index]);
            continue;
        }
        detokenizerAppendBytes(bytes, joined);
        bytes.clear();
        joined += m_surfaces[index];
    }
    detokenizerAppendBytes(bytes, joined);
    return detokenizerTrimmed(joined);
}

} // namespace tessary::inference
