#pragma once

#include <string>
#include <string_view>

namespace tessary {

// Text made fit for the character data of an XML 1.0 document.
namespace XmlText {

// Replaces "&", "<", ">" and the double quote by their entities, in that order; nothing else changes.
std::string escaped(std::string_view text);

// Valid UTF-8 holding only characters XML 1.0 allows: ill-formed sequences become U+FFFD, and C0 controls
// other than tab, line feed and carriage return, U+FFFE and U+FFFF are dropped.
std::string sanitized(std::string_view text);

} // namespace XmlText

} // namespace tessary
