#include "Data/JSONText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>

namespace tessary::JSONText {

namespace {

// What a byte of an ASCII string becomes: itself (0), a two-character escape (its letter), or \u00XX (u).
constexpr std::array<char, 128> escapes = [] {
    std::array<char, 128> table {};
    for (int byte = 0; byte < 0x20; ++byte) {
        table[std::size_t(byte)] = 'u';
    }
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char byte) { return (unsigned char)byte < 0x80; });
}

void appendEscape(std::string& out, char byte)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    auto escape = escapes[std::size_t(byte)];
    out += '\\';
    if (escape != 'u') {
        out += escape;
        return;
    }
    out += "u00";
    out += hex[std::size_t(byte) >> 4];
    out += hex[std::size_t(byte) & 0xF];
}

} // namespace

void appendString(std::string& out, std::string_view text)
{
    if (!isASCII(text)) {
        // The UTF-8 check and its errors are the library's own.
        out += nlohmann::json(text).dump();
        return;
    }
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (escapes[std::size_t(text[index])] != 0) {
            out.append(text.substr(plainFrom, index - plainFrom));
            appendEscape(out, text[index]);
            plainFrom = index + 1;
        }
    }
    out.append(text.substr(plainFrom));
    out += '"';
}

void appendNumber(std::string& out, double value)
{
    out += nlohmann::json(value).dump();
}

void appendInteger(std::string& out, std::int64_t value)
{
    std::array<char, 24> digits {};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), std::size_t(end - digits.data()));
}

void appendBoolean(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

} // namespace tessary::JSONText
