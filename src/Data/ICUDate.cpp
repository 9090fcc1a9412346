#include "Data/ICUDate.h"

#include <stdexcept>

namespace tessary::ICUDate {

UDate fromTime(std::chrono::system_clock::time_point time)
{
    return UDate(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::unique_ptr<icu::SimpleDateFormat> formatter(const char* pattern, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(
            std::string("no date formatter for ") + pattern + ": " + u_errorName(status));
    }
    return made;
}

} // namespace tessary::ICUDate
