#include "Inference/ByteCursor.h"

#include "Inference/ModelFileError.h"

namespace tessary::inference {

std::span<const std::byte> ByteCursor::take(std::uint64_t count, const std::string& field)
{
    if (count > remaining())
        throw ModelFileError(field, "runs past the end of the file");
    const auto piece = m_bytes.subspan(m_position, std::size_t(count));
    m_position += std::size_t(count);
    return piece;
}

std::string_view ByteCursor::readString(const std::string& field)
{
    const auto length = read<std::uint64_t>(field + " length");
    const auto bytes = take(length, field);
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

void ByteCursor::requireRoom(std::uint64_t count, std::uint64_t minimumSize, const std::string& field) const
{
    if (count > remaining() / minimumSize)
        throw ModelFileError(field, "is " + std::to_string(count) + ", more than the file can hold");
}

} // namespace tessary::inference
