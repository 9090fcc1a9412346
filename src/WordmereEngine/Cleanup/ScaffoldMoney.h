#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Spoken money amounts in currency notation, in three steps: an amount before «dollars» or «bucks» takes the
// dollar sign and thousands separators («1500 dollars» → «$1,500», «3.50 Dollars» → «$3.50»); an amount of
// four or more digits before another currency word gets separators («12000 euros» → «12,000 euros»); a long
// amount after a dollar sign gets them too («$25000» → «$25,000»). An amount that already follows a dollar
// sign keeps its word («$5 dollars»).
std::string moneyFormat(std::string_view text);

// A run of more than three number characters with a comma before every third from the end («1234567» →
// «1,234,567»); any other text as given.
std::string groupThousands(std::string_view digits);

} // namespace wordmere::ScaffoldPasses
