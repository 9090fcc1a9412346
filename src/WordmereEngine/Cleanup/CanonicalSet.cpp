#include "WordmereEngine/Cleanup/CanonicalSet.h"

#include "WordmereEngine/Cleanup/CleanupText.h"

namespace wordmere {

CanonicalSet::CanonicalSet(std::initializer_list<icu::UnicodeString> texts)
{
    for (const icu::UnicodeString& text : texts) {
        insert(text);
    }
}

bool CanonicalSet::insert(const icu::UnicodeString& text)
{
    return keys_.insert(text::canonicalKey(text)).second;
}

bool CanonicalSet::contains(const icu::UnicodeString& text) const
{
    return keys_.contains(text::canonicalKey(text));
}

} // namespace wordmere
