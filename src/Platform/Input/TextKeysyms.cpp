#include "Platform/Input/TextKeysyms.h"

#include "Foundation/Logger.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

namespace {

bool isLineBreak(UChar32 character)
{
    return (character >= 0x0A && character <= 0x0D) || character == 0x85 || character == 0x2028
        || character == 0x2029;
}

} // namespace

std::vector<std::uint32_t> keysymsForText(std::string_view text)
{
    std::vector<std::uint32_t> keysyms;
    keysyms.reserve(text.size());
    std::size_t skipped = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        if (character < 0) {
            character = 0xFFFD;
        }
        if (character == 0x0D && offset < length && bytes[offset] == 0x0A) {
            ++offset;
        }
        if (isLineBreak(character)) {
            keysyms.push_back(XKB_KEY_Return);
        } else if (character == 0x09) {
            keysyms.push_back(XKB_KEY_Tab);
        } else if (u_charType(character) == U_CONTROL_CHAR) {
            ++skipped;
        } else {
            keysyms.push_back(xkb_utf32_to_keysym(static_cast<std::uint32_t>(character)));
        }
    }
    if (skipped > 0) {
        Logger("wordmere", "input").info("synthetic typing: skipped {} control characters", skipped);
    }
    return keysyms;
}

} // namespace tessary::platform
