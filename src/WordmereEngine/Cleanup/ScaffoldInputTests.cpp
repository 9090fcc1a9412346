#include "WordmereEngine/Cleanup/ScaffoldCasing.h"
#include "WordmereEngine/Cleanup/ScaffoldCleanup.h"
#include "WordmereEngine/Cleanup/ScaffoldDashes.h"
#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"
#include "WordmereEngine/Cleanup/ScaffoldEmail.h"
#include "WordmereEngine/Cleanup/ScaffoldMoney.h"
#include "WordmereEngine/Cleanup/ScaffoldNumbers.h"
#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"
#include "WordmereEngine/Cleanup/ScaffoldTimes.h"
#include "WordmereEngine/Cleanup/ScaffoldUnits.h"
#include "WordmereEngine/Cleanup/StylePasses.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace wordmere {
namespace {

TEST(ScaffoldInput, SurvivesNulBytesInvalidUtf8AndVeryLongInput)
{
    const std::string withNul("one\0 two\0 three hundred", 24);
    EXPECT_EQ(ScaffoldPasses::joinCompoundNumbers(withNul), std::string("one\0 two\0 300", 14));
    EXPECT_EQ(ScaffoldPasses::denoise("the the \xff\xfe report"), "the \xef\xbf\xbd\xef\xbf\xbd report");
    const std::string longWord(100000, 'a');
    // Compared as a whole, so that a failure does not print the text.
    const std::vector<std::string> vocabulary { "iPhone" };
    const std::function<std::string(const std::string&)> passes[] = {
        [](const std::string& text) { return ScaffoldPasses::denoise(text); },
        [&](const std::string& text) { return ScaffoldPasses::joinSpellouts(text, vocabulary); },
        [&](const std::string& text) { return ScaffoldPasses::collapseMarkedSpellout(text, vocabulary); },
        [](const std::string& text) { return ScaffoldPasses::spokenDigitSequence(text); },
        [](const std::string& text) { return ScaffoldPasses::joinCompoundNumbers(text); },
        [](const std::string& text) { return ScaffoldPasses::numeralsConservative(text); },
        [](const std::string& text) { return ScaffoldPasses::digitizeTimes(text); },
        [](const std::string& text) { return ScaffoldPasses::unitsNormalize(text); },
        [](const std::string& text) { return ScaffoldPasses::moneyFormat(text); },
        [](const std::string& text) { return ScaffoldPasses::stripEmDashes(text, "email"); },
        [](const std::string& text) { return ScaffoldPasses::cleanup(text); },
        [&](const std::string& text) { return ScaffoldPasses::propercase(text, "email", vocabulary); },
        [](const std::string& text) { return ScaffoldPasses::expandContractions(text, "email"); },
        [](const std::string& text) { return ScaffoldPasses::emailLayout(text, "email"); },
    };
    for (std::size_t i = 0; i < std::size(passes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(passes[i](longWord) == longWord);
    }
    EXPECT_TRUE(StylePasses::applyStyle(longWord, TextCategory::personal, TextStyle::formal)
        == "A" + longWord.substr(1) + ".");
    std::string spelled;
    for (int i = 0; i < 20000; ++i) {
        spelled += "a ";
    }
    EXPECT_TRUE(ScaffoldPasses::joinSpellouts(spelled, {}) == std::string(20000, 'A') + " ");
}

} // namespace
} // namespace wordmere
