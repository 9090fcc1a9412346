#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tessary::platform {

// The characters of a keyboard layout: each lower-case character that a key types pressed alone, to the
// virtual key code of the first such key.
using CharacterMap = std::map<char32_t, std::uint16_t>;

// The text a key types pressed alone (dead keys off), as UTF-16 units; none when the key translates to
// nothing or the translation failed.
using KeyTranslator = std::function<std::optional<std::u16string>(std::uint16_t keyCode)>;

// Builds the map from the translations of key codes 0 to 127, lower codes first. A key counts when it
// types exactly one UTF-16 unit that is not a surrogate, a control character, white space or a line break,
// and that is still one character when lower-cased. None when no key counts.
std::optional<CharacterMap> characterMapOf(const KeyTranslator& translate);

} // namespace tessary::platform
