#include "Polish/CharacterLength.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace tessary {

long characterLength(std::string_view text)
{
    auto string = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return string.countChar32();
    }
    breaks->setText(string);
    long count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

} // namespace tessary
