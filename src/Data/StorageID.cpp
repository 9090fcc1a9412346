#include "Data/StorageID.h"

#include "Data/RecordingStamp.h"

#include <QUuid>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tessary::StorageID {

std::string make(std::chrono::system_clock::time_point at)
{
    return RecordingStamp::format(at) + "-"
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

bool isUsable(std::string_view id)
{
    if (id.empty() || id.size() > std::size_t(INT32_MAX)) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(id.data());
    auto length = std::int32_t(id.size());
    for (std::int32_t offset = 0; offset < length;) {
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        bool allowed = character == '-' || character == '_'
            || (character >= 0 && (u_isalpha(character) || u_isdigit(character)));
        if (!allowed) {
            return false;
        }
    }
    return true;
}

} // namespace tessary::StorageID
