#include "WordmereEngine/Cleanup/AccentFold.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

struct AccentFoldCase {
    std::string text;
    std::string folded;
};

TEST(AccentFold, FoldsTheTableAndLowerCasesEverything)
{
    const std::vector<AccentFoldCase> cases {
        { "möte", "mote" },
        { "MALMÖ", "malmo" },
        { "Straße", "strase" },
        { "æble œuvre", "aeble oeuvre" },
        { "Ñandú Ægir",
            "nandu æ"
            "gir" },
        { "À la", "à la" },
        { "Œuvre", "œuvre" },
        { "Ça", "ça" },
        { "e\u0301te\u0301", "ete" },
        { "o\u0308\u0331", "\u00f6\u0331" },
        { "plain words", "plain words" },
        { "", "" },
    };
    for (const AccentFoldCase& c : cases) {
        EXPECT_EQ(unicode::toUtf8(AccentFold::fold(unicode::fromUtf8(c.text))), c.folded) << c.text;
    }
}

} // namespace
} // namespace wordmere
