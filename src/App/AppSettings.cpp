#include "App/AppSettings.h"

namespace tessary {

std::map<AppCategory, WritingStyle> AppSettings::generalForEveryCategory()
{
    std::map<AppCategory, WritingStyle> styles;
    for (auto category : allCases<AppCategory>()) {
        styles.emplace(category, WritingStyle::general);
    }
    return styles;
}

} // namespace tessary
