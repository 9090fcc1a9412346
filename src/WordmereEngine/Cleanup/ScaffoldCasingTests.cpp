#include "WordmereEngine/Cleanup/ScaffoldCasing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

TEST(ScaffoldCasing, CapitalisesWeekdaysMonthsAndVocabularyTerms)
{
    struct Case {
        std::string text;
        std::string mode;
        std::vector<std::string> vocabulary;
        std::string expected;
    };
    const Case cases[] = {
        { "see you monday in JANUARY", "quickChat", {}, "see you Monday in January" },
        { "may and march and august", "email", {}, "may and march and august" },
        { "mondays", "longForm", {}, "mondays" },
        { "IPHONE and iphone", "teamChat", { "iPhone" }, "iPhone and iPhone" },
        { "iphones", "teamChat", { "iPhone" }, "iphones" },
        { "pay A$1 now", "email", { "a$1" }, "pay a$1 now" },
        { "the X\\1 flag", "email", { "x\\1" }, "the x\\1 flag" },
        { "use node.js or nodexjs", "aiPrompting", { "Node.js" }, "use Node.js or nodexjs" },
        { "see you monday IPHONE", "codeTerminal", { "iPhone" }, "see you monday IPHONE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.mode);
        EXPECT_EQ(ScaffoldPasses::propercase(c.text, c.mode, c.vocabulary), c.expected);
    }
}

TEST(ScaffoldCasing, ExpandsContractionsByMode)
{
    struct Case {
        std::string text;
        std::string mode;
        std::string expected;
    };
    const Case cases[] = {
        { "Gonna call", "email", "Going to call" },
        { "we wanna go", "email", "we want to go" },
        { "GOTTA go", "longForm", "Got to go" },
        { "\u2019Cause I said so", "email", "Because I said so" },
        { "it's 'cause of you", "email", "it's because of you" },
        { "be'cause", "email", "be'cause" },
        { "Cuz why not", "email", "Because why not" },
        { "gonna go cuz", "teamChat", "gonna go because" },
        { "gonna go cuz", "aiPrompting", "gonna go because" },
        { "gonna go cuz", "quickChat", "gonna go cuz" },
        { "gonna go cuz", "codeTerminal", "gonna go cuz" },
        { "gonna go cuz", "Email", "gonna go because" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.mode);
        EXPECT_EQ(ScaffoldPasses::expandContractions(c.text, c.mode), c.expected);
    }
}

} // namespace
} // namespace wordmere
