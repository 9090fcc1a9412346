#include "Pill/PillMetrics.h"
#include "Theme/Typography.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace tessary {
namespace {

struct SizeCase {
    const char* name;
    PillState state;
    bool recordingModelWarming;
    double width;
    double height;
};

class PillMetricsSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(PillMetricsSize, ByStateAlone)
{
    const auto& c = GetParam();
    for (bool polishingSelection : { false, true }) {
        for (bool warming : { false, true }) {
            QSizeF size = PillMetrics::size(c.state, polishingSelection, c.recordingModelWarming, warming);
            EXPECT_EQ(size, QSizeF(c.width, c.height)) << polishingSelection << warming;
            // Away from rest the offer's text height plays no part.
            EXPECT_EQ(PillMetrics::size(
                          c.state, false, false, 500, polishingSelection, c.recordingModelWarming, warming),
                QSizeF(c.width, c.height));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, PillMetricsSize,
    ::testing::Values(SizeCase { "micro", PillState::micro, false, 48, 12 },
        SizeCase { "prompt", PillState::prompt, false, 166, 38 },
        SizeCase { "rec", PillState::rec, false, 100, 38 },
        SizeCase { "recWarming", PillState::rec, true, 186, 38 },
        SizeCase { "lock", PillState::lock, false, 160, 38 },
        SizeCase { "lockWarming", PillState::lock, true, 210, 38 },
        SizeCase { "stt", PillState::stt, false, 100, 38 },
        SizeCase { "sttWarming", PillState::stt, true, 100, 38 },
        SizeCase { "polish", PillState::polish, false, 100, 38 },
        SizeCase { "paste", PillState::paste, false, 100, 38 },
        SizeCase { "cancel", PillState::cancel, false, 202, 38 },
        SizeCase { "cancelWarming", PillState::cancel, true, 202, 38 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PillMetrics, RestWithAnOfferGrowsWithItsTextBetweenTheBounds)
{
    struct Case {
        double textHeight;
        double pillHeight;
    };
    for (const Case& c : { Case { 0, 116 }, Case { 21.2, 116 }, Case { 22, 116 }, Case { 40.1, 135 },
             Case { 265.5, 360 }, Case { 266, 360 }, Case { 900, 360 } }) {
        EXPECT_EQ(PillMetrics::size(PillState::micro, true, true, c.textHeight, false, false, false),
            QSizeF(360, c.pillHeight))
            << c.textHeight;
    }
    EXPECT_EQ(PillMetrics::size(PillState::micro, true, false, 100, false, false, false), QSizeF(202, 38))
        << "a notice at rest";
}

class PillMetricsText : public ::testing::Test {
protected:
    static QString lines(int count)
    {
        QStringList all;
        for (int i = 0; i < count; ++i) {
            all << QStringLiteral("line %1").arg(i);
        }
        return all.join('\n');
    }
};

TEST_F(PillMetricsText, MeasuresInInterNotAFallback)
{
    QFontInfo info(Typography::font(Typography::Family::inter, 13));
    ASSERT_EQ(info.family(), QStringLiteral("Inter")) << "fonts-inter must be installed";
    EXPECT_EQ(info.pixelSize(), 13);
}

TEST_F(PillMetricsText, OneLineGivesTheSmallestOffer)
{
    double height = PillMetrics::measureCopyOfferText(QStringLiteral("Meet me at noon."));
    EXPECT_EQ(height, 22);
    EXPECT_EQ(
        PillMetrics::size(PillState::micro, false, true, height, false, false, false), QSizeF(360, 116));
    EXPECT_EQ(PillMetrics::measureCopyOfferText(QString()), 22);
}

TEST_F(PillMetricsText, SixtyLinesGiveTheLargestOffer)
{
    double height = PillMetrics::measureCopyOfferText(lines(60));
    EXPECT_EQ(height, 266);
    EXPECT_EQ(
        PillMetrics::size(PillState::micro, false, true, height, false, false, false), QSizeF(360, 360));
}

TEST_F(PillMetricsText, EveryLineBetweenAddsOneLineHeight)
{
    double spacing = QFontMetricsF(Typography::font(Typography::Family::inter, 13)).lineSpacing();
    double three = PillMetrics::measureCopyOfferText(lines(3));
    double step = PillMetrics::measureCopyOfferText(lines(4)) - three;
    EXPECT_GE(step, std::floor(spacing));
    EXPECT_LE(step, std::ceil(spacing));
    EXPECT_EQ(PillMetrics::measureCopyOfferText(lines(8)), three + 5 * step);
    EXPECT_GE(three, std::ceil(3 * spacing) + 2) << "the two extra points";
}

TEST_F(PillMetricsText, ALongParagraphWrapsAtTheOffersTextWidth)
{
    QString paragraph;
    for (int i = 0; i < 12; ++i) {
        paragraph += QStringLiteral("the quick brown fox jumps over the lazy dog ");
    }
    QFontMetricsF metrics(Typography::font(Typography::Family::inter, 13));
    int expectedLines = int(std::ceil(metrics.horizontalAdvance(paragraph) / PillMetrics::copyOfferTextW));
    double height = PillMetrics::measureCopyOfferText(paragraph);
    double lineCount = (height - 2) / metrics.lineSpacing();
    EXPECT_GE(lineCount, expectedLines - 0.5);
    EXPECT_LE(lineCount, expectedLines + 1.5) << "word wrapping may push a word to one more line";
}

} // namespace
} // namespace tessary
