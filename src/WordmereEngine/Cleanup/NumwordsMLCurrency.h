#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Amounts of money written with the currency's symbol: spoken amounts («zweihundert Euro» gives «200 €»,
// «veinte dólares» gives «$20») and amounts in digits («1234 kr» gives «1 234 kr»), the integer grouped with
// the language's separator and decimals after «,» kept. Inside digits a space or «.» groups thousands only
// before exactly three digits, so «1.5 Euro» gives «1.5 €». Amounts that cannot be read stay as written; a
// language without currency words leaves the text unchanged.
icu::UnicodeString applyCurrency(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
