#include "WordmereEngine/Cleanup/RegexCache.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace wordmere {
namespace {

bool cacheMatches(const std::optional<Regex>& regex, const icu::UnicodeString& text)
{
    if (!regex) {
        return false;
    }
    const std::optional<std::vector<RegexMatch>> found = regex->firstMatch(text);
    return found && !found->empty();
}

TEST(RegexCache, KeepsOnePatternPerPatternAndOptions)
{
    RegexCache cache(8);
    EXPECT_FALSE(cacheMatches(cache.compiled(u"\\bjohn\\b"), u"JOHN"));
    EXPECT_TRUE(cacheMatches(cache.compiled(u"\\bjohn\\b", RegexOptions::caseInsensitive), u"JOHN"));
    EXPECT_FALSE(cacheMatches(cache.compiled(u"\\bjohn\\b"), u"JOHN"));
    EXPECT_TRUE(cacheMatches(cache.compiled(u"\\bjohn\\b"), u"john"));
    EXPECT_EQ(cache.size(), 2U);
    EXPECT_TRUE(cache.holds(u"\\bjohn\\b"));
    EXPECT_TRUE(cache.holds(u"\\bjohn\\b", RegexOptions::caseInsensitive));
    EXPECT_FALSE(cache.holds(u"\\bjane\\b"));
}

TEST(RegexCache, RemembersAPatternThatDoesNotCompile)
{
    RegexCache cache(8);
    EXPECT_FALSE(cache.compiled(u"(a"));
    EXPECT_FALSE(cache.compiled(u"(a"));
    EXPECT_TRUE(cache.holds(u"(a"));
    EXPECT_EQ(cache.size(), 1U);
}

TEST(RegexCache, DropsTheLeastRecentlyUsedBeyondItsCapacity)
{
    RegexCache cache(2);
    cache.compiled(u"a");
    cache.compiled(u"b");
    cache.compiled(u"a");
    cache.compiled(u"c");
    EXPECT_EQ(cache.size(), 2U);
    EXPECT_TRUE(cache.holds(u"a"));
    EXPECT_FALSE(cache.holds(u"b"));
    EXPECT_TRUE(cache.holds(u"c"));
    EXPECT_TRUE(cacheMatches(cache.compiled(u"b"), u"abc"));
    EXPECT_FALSE(cache.holds(u"a"));
}

TEST(RegexCache, WithoutCapacityCompilesEveryTime)
{
    RegexCache cache(0);
    EXPECT_TRUE(cacheMatches(cache.compiled(u"x+"), u"xx"));
    EXPECT_EQ(cache.size(), 0U);
}

} // namespace
} // namespace wordmere
