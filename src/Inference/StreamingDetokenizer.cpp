#include "Inference/StreamingDetokenizer.h"

namespace tessary::inference {

namespace {

constexpr std::string_view streamingReplacement = "\xEF\xBF\xBD";
// A character is at most four bytes, so this many held tokens without a complete text cannot complete one.
constexpr std::size_t streamingMaximumHeld = 4;

} // namespace

StreamingDetokenizer::StreamingDetokenizer(Decode decode)
    : m_decode(std::move(decode))
{
}

std::string StreamingDetokenizer::append(std::int32_t token)
{
    m_pending.push_back(token);
    std::string text = m_decode(m_pending);
    if (std::string_view(text).ends_with(streamingReplacement) && m_pending.size() < streamingMaximumHeld)
        return {};
    m_pending.clear();
    return text;
}

std::string StreamingDetokenizer::finish()
{
    if (m_pending.empty())
        return {};
    std::string text = m_decode(m_pending);
    m_pending.clear();
    return text;
}

} // namespace tessary::inference
