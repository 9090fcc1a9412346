#include "Theme/SVGPathScanner.h"

#include <charconv>
#include <cmath>

namespace tessary {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void SVGPathScanner::skipSeparators()
{
    while (position_ < text_.size() && isSeparator(text_[position_])) {
        ++position_;
    }
}

bool SVGPathScanner::atEnd()
{
    skipSeparators();
    return position_ >= text_.size();
}

std::optional<char> SVGPathScanner::letter()
{
    skipSeparators();
    if (position_ < text_.size() && isAsciiLetter(text_[position_])) {
        return text_[position_++];
    }
    return std::nullopt;
}

std::optional<double> SVGPathScanner::number()
{
    skipSeparators();
    std::size_t start = position_;
    std::size_t digits = start;
    if (start < text_.size() && text_[start] == '+') {
        digits = ++start;
    } else if (start < text_.size() && text_[start] == '-') {
        digits = start + 1;
    }
    // from_chars would also read "inf" and "nan", which are no SVG numbers.
    if (digits >= text_.size() || !(isDigit(text_[digits]) || text_[digits] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text_.data() + start, text_.data() + text_.size(), value);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    position_ = static_cast<std::size_t>(end - text_.data());
    return value;
}

} // namespace tessary
