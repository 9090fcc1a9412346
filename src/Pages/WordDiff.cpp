#include "Pages/WordDiff.h"

#include <cstdint>

namespace tessary {

const std::vector<DiffSeg>& DiffRender::segments() const
{
    static const std::vector<DiffSeg> none;
    const auto* list = std::get_if<std::vector<DiffSeg>>(&value);
    return list ? *list : none;
}

namespace WordDiff {

namespace {

constexpr bool isWordDiffSeparator(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// L[i][j]: the length of the longest common subsequence of a[i...] and b[j...], row-major in one block.
class LcsTable {
public:
    LcsTable(const std::vector<std::string>& a, const std::vector<std::string>& b)
        : columns_(b.size() + 1)
        , cells_((a.size() + 1) * columns_, 0)
    {
        for (std::size_t i = a.size(); i-- > 0;) {
            for (std::size_t j = b.size(); j-- > 0;) {
                at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
    }

    std::int32_t operator()(std::size_t i, std::size_t j) const { return cells_[i * columns_ + j]; }

private:
    std::int32_t& at(std::size_t i, std::size_t j) { return cells_[i * columns_ + j]; }

    std::size_t columns_;
    std::vector<std::int32_t> cells_;
};

} // namespace

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isWordDiffSeparator(text[i])) {
            if (i > start) {
                result.emplace_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return result;
}

DiffRender render(std::string_view raw, std::string_view polished)
{
    auto a = words(raw);
    auto b = words(polished);
    if (a.size() > maxWords || b.size() > maxWords) {
        return { DiffRender::TooLong {} };
    }
    LcsTable table(a, b);
    std::vector<DiffSeg> segments;
    segments.reserve(a.size() + b.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            segments.push_back({ a[i++], DiffSeg::Kind::same });
            ++j;
        } else if (table(i + 1, j) < table(i, j + 1)) {
            segments.push_back({ b[j++], DiffSeg::Kind::added });
        } else {
            segments.push_back({ a[i++], DiffSeg::Kind::removed });
        }
    }
    for (; i < a.size(); ++i) {
        segments.push_back({ a[i], DiffSeg::Kind::removed });
    }
    for (; j < b.size(); ++j) {
        segments.push_back({ b[j], DiffSeg::Kind::added });
    }
    return { std::move(segments) };
}

} // namespace WordDiff

} // namespace tessary
