#pragma once

#include <string>
#include <string_view>

namespace tessary {

// A minimal WordprocessingML package of a transcript: the content types, the package relationships and one
// document of a bold 18-point title paragraph followed by one paragraph per line of the body. It holds no
// styles, settings or document properties.
namespace DocxPackage {

// The fixed parts, in the package's order.
std::string_view contentTypes();
std::string_view relationships();

// The document part. Title and body are first made valid XML character data (see XmlText::sanitized), so a
// file name with control characters or broken UTF-8 still gives a readable document.
std::string document(std::string_view title, std::string_view body);

// The package's bytes: a stored ZIP of the three parts. Throws ExportError::packageWritingFailed when the
// ZIP cannot be built.
std::string package(std::string_view title, std::string_view body);

} // namespace DocxPackage

} // namespace tessary
