#include "WordmereEngine/DoubleMetaphone.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

struct CodesCase {
    const char* word;
    const char* primary;
    const char* alternate;
};

TEST(DoubleMetaphone, EncodesTheClassicTestWords)
{
    const CodesCase cases[] = {
        { "Smith", "SM0", "XMT" },
        { "Schmidt", "XMT", "SMT" },
        { "Thomas", "TMS", "TMS" },
        { "Thompson", "TMPS", "TMPS" },
        { "Xavier", "SF", "SFR" },
        { "Caesar", "SSR", "SSR" },
        { "Jose", "HS", "HS" },
        { "Michael", "MKL", "MXL" },
        { "Thumb", "0M", "TM" },
        { "Dumb", "TM", "TM" },
        { "Gough", "KF", "KF" },
        { "Laugh", "LF", "LF" },
        { "Hugh", "H", "H" },
        { "McHugh", "MK", "MK" },
        { "Czerny", "SRN", "XRN" },
        { "Wright", "RT", "RT" },
        { "Knight", "NT", "NT" },
        { "Arnow", "ARN", "ARNF" },
        { "Filipowicz", "FLPT", "FLPF" },
        { "Jankelowicz", "JNKL", "ANKL" },
        { "Wasserman", "ASRM", "FSRM" },
        { "Edge", "AJ", "AJ" },
        { "Edgar", "ATKR", "ATKR" },
        { "Chianti", "KNT", "KNT" },
        { "Chemistry", "KMST", "KMST" },
        { "Tichner", "TXNR", "TKNR" },
        { "Bacchus", "PKS", "PKS" },
        { "Bellocchio", "PLX", "PLX" },
        { "Focaccia", "FKX", "FKX" },
        { "Campbell", "KMPL", "KMPL" },
        { "Cagney", "KKN", "KKN" },
        { "Gallegos", "KLKS", "KKS" },
        { "Rogier", "RJ", "RJR" },
        { "Breaux", "PR", "PR" },
        { "Zhao", "J", "J" },
        { "Sugar", "XKR", "SKR" },
        { "Island", "ALNT", "ALNT" },
        { "Ghislane", "JLN", "JLN" },
        { "Schermerhorn", "XRMR", "SKRM" },
        { "accident", "AKST", "AKST" },
        { "café", "KF", "KF" },
        { "François", "FRNK", "FRNK" },
    };
    for (const CodesCase& c : cases) {
        EXPECT_EQ(DoubleMetaphone::encode(std::string_view(c.word), 4),
            (DoubleMetaphone::Codes { c.primary, c.alternate }))
            << c.word;
    }
}

TEST(DoubleMetaphone, FoldsTheInputBeforeEncoding)
{
    const DoubleMetaphone::Codes smith = DoubleMetaphone::encode(std::string_view("Smith"), 4);
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("SMITH"), 4), smith);
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("s-m i'th 42"), 4), smith)
        << "several words encode as one";
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Straße"), 4),
        DoubleMetaphone::encode(std::string_view("STRASSE"), 4));
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Ñandú"), 4),
        DoubleMetaphone::encode(std::string_view("Nandu"), 4));
}

TEST(DoubleMetaphone, YieldsEmptyCodesWithoutLettersOrLength)
{
    for (const char* text : { "", "42", "--- !", "Ωμέγα", "中文" }) {
        EXPECT_EQ(DoubleMetaphone::encode(std::string_view(text), 4), DoubleMetaphone::Codes {}) << text;
    }
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Smith"), 0), DoubleMetaphone::Codes {});
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Xavier"), 0), DoubleMetaphone::Codes {});
}

TEST(DoubleMetaphone, CutsCodesToTheMaximumLength)
{
    EXPECT_EQ(
        DoubleMetaphone::encode(std::string_view("Smith"), 32), (DoubleMetaphone::Codes { "SM0", "XMT" }));
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Schermerhorn"), 32),
        (DoubleMetaphone::Codes { "XRMRRN", "SKRMRRN" }));
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("accident"), 32),
        (DoubleMetaphone::Codes { "AKSTNT", "AKSTNT" }));
    // The piece KS takes the codes past two letters inside the loop; the final cut removes the excess.
    EXPECT_EQ(
        DoubleMetaphone::encode(std::string_view("accident"), 2), (DoubleMetaphone::Codes { "AK", "AK" }));
    EXPECT_EQ(DoubleMetaphone::encode(std::string_view("Xavier"), 1), (DoubleMetaphone::Codes { "S", "S" }));
}

} // namespace
} // namespace wordmere
