#include "Theme/SVGPath.h"
#include "support/TemporaryFolder.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using Element = QPainterPath::ElementType;

// A path's elements as text: "M x y", "L x y", "C x1 y1 x2 y2 x y" (a cubic's three points), rounded to
// 1/1000, so a table can state the whole expected path.
std::string describe(const QPainterPath& path)
{
    std::string text;
    auto number = [](double v) {
        double rounded = std::round(v * 1000) / 1000;
        if (rounded == 0) {
            rounded = 0;
        }
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", rounded);
        return std::string(buffer);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        auto e = path.elementAt(i);
        if (!text.empty() && e.type != Element::CurveToDataElement) {
            text += " ";
        }
        switch (e.type) {
        case Element::MoveToElement:
            text += "M";
            break;
        case Element::LineToElement:
            text += "L";
            break;
        case Element::CurveToElement:
            text += "C";
            break;
        case Element::CurveToDataElement:
            text += ",";
            break;
        }
        text += number(e.x) + " " + number(e.y);
    }
    return text;
}

int count(const QPainterPath& path, Element type)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        n += path.elementAt(i).type == type;
    }
    return n;
}

struct Case {
    const char* text;
    const char* expected;
};

class SVGPathTable : public ::testing::TestWithParam<Case> { };

TEST_P(SVGPathTable, ParsesToTheExpectedElements)
{
    EXPECT_EQ(describe(SVGPath::parse(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Grammar, SVGPathTable,
    ::testing::Values(
        // One move and one line, with a letter or by a vertical line.
        Case { "M24 8.5 L24 22.5", "M24 8.5 L24 22.5" }, Case { "M24 8.5V22.5", "M24 8.5 L24 22.5" },
        // A closed triangle; the close draws back to the start.
        Case { "M20 22.5h8L24 30Z", "M20 22.5 L28 22.5 L24 30 L20 22.5" },
        // After Z the current point is the subpath's start, where the next subpath begins.
        Case { "M20 22.5h8L24 30Zl1 1", "M20 22.5 L28 22.5 L24 30 L20 22.5 M20 22.5 L21 23.5" },
        // A cubic then two smooth cubics, the second without a letter; each reflects the previous
        // curve's second control point about the current point.
        Case { "M9 41c3.4-4.4 6.8-4.4 10 0s6.6 4.4 10 0 6-3.6 10-.6",
            "M9 41 C12.4 36.6,15.8 36.6,19 41 C22.2 45.4,25.6 45.4,29 41 C32.4 36.6,35 37.4,39 40.4" },
        // A leading relative move is relative to the origin; a second pair after M draws a line.
        Case { "m3 4 5 6", "M3 4 L8 10" }, Case { "M1 1 2 2 3 3", "M1 1 L2 2 L3 3" },
        // S after a line reflects nothing: its first control point is the current point.
        Case { "M0 0L2 0S4 2 6 0", "M0 0 L2 0 C2 0,4 2,6 0" },
        // Quadratic curves, a smooth one reflecting the previous control point (as cubics).
        Case { "M0 0Q3 3 6 0T12 0", "M0 0 C2 2,4 2,6 0 C8 -2,10 -2,12 0" },
        Case { "M0 0L6 0T12 0", "M0 0 L6 0 C6 0,8 0,12 0" },
        // Numbers: exponents, a leading '+', a sign that starts the next number, separators.
        Case { "M1e-5 0L+3 4", "M0 0 L3 4" }, Case { "M10-.6", "M10 -0.6" },
        Case { "M1,2\t3\n4\r5 6", "M1 2 L3 4 L5 6" }, Case { "M1.5.5", "M1.5 0.5" },
        // Empty, separators only, starting with a number: nothing.
        Case { "", "" }, Case { " ,\t\n\r", "" }, Case { "10 10 L5 5", "" },
        // Faults end the parse and keep what was built.
        Case { "M0 0L5 5X7 7", "M0 0 L5 5" }, Case { "M0 0L5 5L6", "M0 0 L5 5" },
        Case { "M0 0L5 5L6 #", "M0 0 L5 5" }, Case { "M0 0L5 5e3 3", "M0 0 L5 5000" },
        Case { "M0 0L5 5 e3 3", "M0 0 L5 5" }, Case { "M0 0L5 5 e3 3", "M0 0 L5 5" },
        Case { "M0 0L1 1Z 5 5", "M0 0 L1 1 L0 0" }, Case { "M0 0L5 5Linf 3", "M0 0 L5 5" },
        Case { "M0 0L5 5L1e999 3", "M0 0 L5 5" }, Case { "M0 0L5 5Lnan 3", "M0 0 L5 5" },
        Case { "M0 0L5 5L+-3 3", "M0 0 L5 5" }, Case { "M0 0\f L5 5", "M0 0" },
        // Arc flags must be separate numbers: a packed "01" reads as one and the arc lacks its end.
        Case { "M0 0L1 0A5 5 0 01 10 10", "M0 0 L1 0" },
        // A zero radius is a straight line; an end equal to the start a line of no length, which a painter
        // path does not store.
        Case { "M0 0A0 5 0 0 1 10 0", "M0 0 L10 0" }, Case { "M3 3A5 5 0 0 1 3 3L4 4", "M3 3 L4 4" }));

TEST(SVGPathArc, HalfCircleIsTwoCubicsThroughTheFarSide)
{
    QPainterPath path = SVGPath::parse("M0 0A5 5 0 0 1 10 0");
    EXPECT_EQ(count(path, Element::CurveToElement), 2);
    // Sweep set, y downwards: the arc passes above the chord, through (5, -5), and ends at (10, 0).
    auto middle = path.elementAt(3);
    EXPECT_NEAR(middle.x, 5, 1e-9);
    EXPECT_NEAR(middle.y, -5, 1e-9);
    auto end = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);
    EXPECT_NEAR(path.pointAtPercent(0.25).y(), -5 * std::sqrt(0.5), 0.05);
}

TEST(SVGPathArc, MoreThanThreeQuartersOfATurnIsFourCubics)
{
    // A large arc of a circle about (5, 5) from its leftmost point, clockwise over the top, round to the
    // point at 120 degrees sweeps 300 degrees.
    QPainterPath path = SVGPath::parse("M0 5A5 5 0 1 1 2.5 9.33");
    EXPECT_EQ(count(path, Element::CurveToElement), 4);
    auto end = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(end.x, 2.5, 1e-9);
    EXPECT_NEAR(end.y, 9.33, 1e-9);
}

TEST(SVGPathArc, RadiiTooSmallForTheChordAreScaledUp)
{
    // Radius 1 cannot span a chord of 10: it becomes 5, a half circle that still ends at (10, 0).
    QPainterPath path = SVGPath::parse("M0 0A1 1 0 0 1 10 0");
    EXPECT_EQ(count(path, Element::CurveToElement), 2);
    EXPECT_NEAR(path.elementAt(3).y, -5, 1e-9);
    auto end = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);
}

TEST(SVGPathArc, RotatedEllipseKeepsItsEndPoints)
{
    QPainterPath path = SVGPath::parse("M2 3a6 3 30 0 0 8 4");
    auto end = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 7, 1e-9);
}

// A locale whose decimal mark is a comma, compiled into a temporary folder; empty when this machine
// cannot build one.
std::string commaLocale(const testing::TemporaryFolder& folder)
{
    std::string command
        = "localedef -i de_DE -f UTF-8 '" + folder.path().string() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    ::setenv("LOCPATH", folder.path().c_str(), 1);
    return "de_DE.UTF-8";
}

TEST(SVGPathNumbers, AreReadTheSameUnderACommaDecimalLocale)
{
    testing::TemporaryFolder folder;
    std::string name = commaLocale(folder);
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (name.empty() || !std::setlocale(LC_NUMERIC, name.c_str())) {
        ::unsetenv("LOCPATH");
        GTEST_SKIP() << "no locale with a comma decimal mark can be built here";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // A text never parsed before, so the cache cannot answer.
    QPainterPath path = SVGPath::parse("M1.25 2.5L3.75 4.125");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ::unsetenv("LOCPATH");
    EXPECT_EQ(describe(path), "M1.25 2.5 L3.75 4.125");
}

TEST(SVGPathCache, ParsesATextOnceAndReturnsEqualPaths)
{
    const char* text = "M1 2C3 4 5 6 7 8 once";
    auto before = SVGPath::parsesPerformed();
    QPainterPath first = SVGPath::parse(text);
    QPainterPath second = SVGPath::parse(text);
    EXPECT_EQ(SVGPath::parsesPerformed() - before, 1u);
    EXPECT_EQ(first, second);
    // A partial parse is cached like any other.
    EXPECT_EQ(describe(first), "M1 2 C3 4,5 6,7 8");
}

TEST(SVGPathCache, TextsThatDifferByOneCharacterAreParsedApart)
{
    EXPECT_NE(SVGPath::parse("M0 0L4 4"), SVGPath::parse("M0 0L4 5"));
}

TEST(SVGPathCache, ConcurrentParsesOfTheSameTextsAgree)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 16; ++i) {
        texts.push_back(
            "M0 0L" + std::to_string(i) + " 9A3 3 0 0 1 " + std::to_string(i + 6) + " 9 concurrent");
    }
    std::vector<std::vector<QPainterPath>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&texts, &result] {
            for (int round = 0; round < 20; ++round) {
                for (const auto& text : texts) {
                    QPainterPath path = SVGPath::parse(text);
                    path.boundingRect();
                    if (round == 0) {
                        result.push_back(path);
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(result[i], results[0][i]);
            EXPECT_EQ(count(result[i], Element::CurveToElement), 2);
        }
    }
}

} // namespace
} // namespace tessary
