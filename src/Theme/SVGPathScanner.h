#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tessary {

// Reads the tokens of SVG path data: command letters and numbers, between the separators space, comma, tab,
// line feed and carriage return. Numbers are read without regard to the process locale.
class SVGPathScanner {
public:
    explicit SVGPathScanner(std::string_view text)
        : text_(text)
    {
    }

    // Skips separators; true when nothing but separators is left.
    bool atEnd();
    // The command letter at the current position, consumed, or nothing (and nothing consumed).
    std::optional<char> letter();
    // A number: an optional sign, digits with an optional decimal point, an optional exponent. Nothing when
    // none can be read there or it is not finite.
    std::optional<double> number();

private:
    void skipSeparators();

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace tessary
