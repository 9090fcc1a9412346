#include "Theme/FittedText.h"
#include "Theme/Typography.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using Family = Typography::Family;

class TypographyFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registered = Typography::registerBundledFonts(); }
    static inline bool registered = false;
};

TEST_F(TypographyFonts, BundledFilesRegister)
{
    EXPECT_TRUE(registered);
}

TEST_F(TypographyFonts, BothFamiliesResolveToThemselvesAtEveryWeight)
{
    for (Family family : { Family::inter, Family::bricolage }) {
        for (int weight : { Typography::regular, Typography::bold, Typography::heavy }) {
            QFontInfo info(Typography::font(family, 15, weight));
            EXPECT_EQ(info.family(), Typography::familyName(family)) << weight;
            EXPECT_EQ(info.weight(), weight) << info.family().toStdString();
        }
    }
}

TEST_F(TypographyFonts, SizesArePixelsAtThreeQuartersOfAPoint)
{
    QFont font = Typography::font(Family::inter, 13);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    // Heavier weights of one size are wider, not taller.
    QFontMetricsF regular(Typography::font(Family::bricolage, 24));
    QFontMetricsF heavy(Typography::font(Family::bricolage, 24, Typography::heavy));
    EXPECT_GT(heavy.horizontalAdvance("Dictation"), regular.horizontalAdvance("Dictation"));
}

TEST_F(TypographyFonts, TrackingAddsAbsoluteSpaceAfterEveryLetter)
{
    QString word = QStringLiteral("HISTORY");
    double plain
        = QFontMetricsF(Typography::font(Family::inter, 11, Typography::bold)).horizontalAdvance(word);
    double tracked
        = QFontMetricsF(Typography::font(Family::inter, 11, Typography::bold, 0.5)).horizontalAdvance(word);
    EXPECT_NEAR(tracked - plain, 0.5 * word.size(), 0.5);
}

TEST_F(TypographyFonts, FittingKeepsTextThatFits)
{
    QFont font = Typography::font(Family::inter, 13);
    FittedText fitted = FittedText::fit("Home", font, 200);
    EXPECT_EQ(fitted.text, "Home");
    EXPECT_EQ(fitted.font, font);
}

TEST_F(TypographyFonts, FittingShrinksBeforeItElides)
{
    QFont font = Typography::font(Family::bricolage, 24, Typography::heavy);
    QString title = QStringLiteral("Replacements");
    double natural = QFontMetricsF(font).horizontalAdvance(title);

    FittedText shrunk = FittedText::fit(title, font, natural * 0.9);
    EXPECT_EQ(shrunk.text, title);
    EXPECT_LT(shrunk.font.pointSizeF(), font.pointSizeF());
    EXPECT_LE(QFontMetricsF(shrunk.font).horizontalAdvance(shrunk.text), natural * 0.9);

    FittedText elided = FittedText::fit(title, font, natural * 0.5);
    EXPECT_NE(elided.text, title);
    EXPECT_TRUE(elided.text.endsWith(QChar(0x2026)));
    EXPECT_DOUBLE_EQ(elided.font.pointSizeF(), font.pointSizeF() * 0.8);
    EXPECT_LE(QFontMetricsF(elided.font).horizontalAdvance(elided.text), natural * 0.5);
}

} // namespace
} // namespace tessary
