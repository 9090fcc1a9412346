#pragma once

#include <string_view>

// The role names elements report, as AT-SPI spells them.
namespace tessary::platform::accessibility_roles {

inline constexpr std::string_view text = "text";
inline constexpr std::string_view entry = "entry";
inline constexpr std::string_view passwordText = "password text";
inline constexpr std::string_view documentText = "document text";
inline constexpr std::string_view documentWeb = "document web";
inline constexpr std::string_view terminal = "terminal";
inline constexpr std::string_view comboBox = "combo box";
inline constexpr std::string_view frame = "frame";

} // namespace tessary::platform::accessibility_roles
