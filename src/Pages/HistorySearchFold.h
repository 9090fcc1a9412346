#pragma once

#include <unicode/uversion.h>

#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace tessary {

// The form in which the history search compares texts: full case folding (Turkic dotted and dotless i in
// Turkish and Azerbaijani), then canonical decomposition with every non-spacing mark dropped, so "CAFÉ",
// "Café" and "cafe" fold alike.
namespace HistorySearchFold {

std::u16string fold(std::string_view utf8, const icu::Locale& locale);

} // namespace HistorySearchFold

} // namespace tessary
