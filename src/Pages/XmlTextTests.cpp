#include "Pages/XmlText.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

struct Case {
    const char* label;
    std::string input;
    std::string expected;
};

TEST(XmlText, EscapesTheFourCharactersAndNothingElse)
{
    for (const auto& row : {
             Case { "plain", "hello", "hello" },
             Case { "ampersand first", "R&D <x>", "R&amp;D &lt;x&gt;" },
             Case { "quote kept apostrophe", "\"q\" 'a'", "&quot;q&quot; 'a'" },
             Case { "existing entity", "&lt;", "&amp;lt;" },
             Case { "controls and tabs untouched", "a\tb\rc\x01", "a\tb\rc\x01" },
             Case { "multibyte", "café ✓", "café ✓" },
         }) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(XmlText::escaped(row.input), row.expected);
    }
}

TEST(XmlText, SanitizedKeepsOnlyWhatXmlAllows)
{
    for (const auto& row :
        {
            Case { "ascii", "notes 2026", "notes 2026" },
            Case { "tab, line feed and carriage return kept", "a\tb\nc\rd", "a\tb\nc\rd" },
            Case { "C0 controls dropped",
                std::string("a\x01"
                            "b\x1b"
                            "c\x7f",
                    6)
                    + std::string(1, '\0') + "d",
                "ab"
                "c\x7f"
                "d" },
            Case { "stray byte repaired",
                "a\xff"
                "b",
                "a\xEF\xBF\xBD"
                "b" },
            Case { "truncated sequence repaired", "caf\xC3", "caf\xEF\xBF\xBD" },
            Case { "encoded surrogate repaired", "x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy" },
            Case { "noncharacters dropped",
                "a\xEF\xBF\xBE"
                "b\xEF\xBF\xBF"
                "c",
                "abc" },
            Case { "other characters kept", "é ✓ \xF0\x9F\x8E\x99 \xEF\xBF\xBD",
                "é ✓ \xF0\x9F\x8E\x99 \xEF\xBF\xBD" },
            Case { "empty", "", "" },
        }) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(XmlText::sanitized(row.input), row.expected);
    }
}

} // namespace
} // namespace tessary
