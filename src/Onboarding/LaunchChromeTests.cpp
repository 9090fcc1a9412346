#include "Components/ToyButton.h"
#include "Onboarding/LaunchCard.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchHeader.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/OnboardingText.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/StepHeader.h"
#include "Onboarding/StepSub.h"
#include "Onboarding/StepTitle.h"
#include "Theme/Theme.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::drainMainLoop;

class LaunchFooterTest : public testing::LaunchPageFixture {
protected:
    LaunchFooter* footer(OnboardingStep step, bool enabled = true)
    {
        return host(new LaunchFooter(
            *model, step, QStringLiteral("Continue"), enabled, ToyButtonKind::yellow,
            [this] {
                ++actions;
                model->advance(true);
            },
            ticker));
    }

    int actions = 0;
};

TEST_F(LaunchFooterTest, ADoubleClickAdvancesOnce)
{
    auto* bar = footer(OnboardingStep::models);
    QTest::mouseClick(bar->primary(), Qt::LeftButton);
    QTest::mouseClick(bar->primary(), Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(model->step(), OnboardingStep::permissions);
}

TEST_F(LaunchFooterTest, BackActsOnlyOnItsOwnStep)
{
    model->setStep(OnboardingStep::replacements);
    auto* bar = footer(OnboardingStep::replacements);
    ASSERT_NE(bar->back(), nullptr);
    EXPECT_EQ(bar->back()->objectName(), "onboarding.back");
    QTest::mouseClick(bar->back(), Qt::LeftButton);
    QTest::mouseClick(bar->back(), Qt::LeftButton);
    EXPECT_EQ(model->step(), OnboardingStep::vocabulary);
    QTest::mouseClick(bar->primary(), Qt::LeftButton);
    EXPECT_EQ(actions, 0) << "the flow left the footer's step";
}

TEST_F(LaunchFooterTest, ReturnActsLikeAClickOnlyWhileEnabled)
{
    auto* disabled = footer(OnboardingStep::models, false);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(model->step(), OnboardingStep::models);

    disabled->setPrimaryEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(actions, 0) << "only Return without modifiers";
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(model->step(), OnboardingStep::permissions);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(actions, 1) << "the step guard holds for Return too";
}

TEST_F(LaunchFooterTest, OnTheFirstPageThePrimaryButtonStandsAloneAtTheRight)
{
    auto* bar = footer(OnboardingStep::models);
    EXPECT_EQ(bar->back(), nullptr);
    EXPECT_EQ(bar->primary()->objectName(), "onboarding.next");
    EXPECT_EQ(bar->height(), LaunchFooter::barHeight);
    EXPECT_GT(bar->primary()->geometry().left(), bar->width() / 2);
    EXPECT_GE(bar->primary()->geometry().right(), bar->width() - 8);

    auto* later = footer(OnboardingStep::permissions);
    ASSERT_NE(later->back(), nullptr);
    EXPECT_LT(later->back()->geometry().right(), later->width() / 2);
}

TEST_F(LaunchFooterTest, TheTitleIsShownAsGiven)
{
    auto* bar = footer(OnboardingStep::models);
    EXPECT_EQ(bar->primary()->text(), "Continue");
    bar->setTitle(QStringLiteral("Download both models"));
    EXPECT_EQ(bar->primary()->text(), "Download both models");
}

TEST(StepTitle, LetterSpacingFollowsTheSize)
{
    const struct {
        double size;
        double tracking;
    } cases[] = { { 30, 1.0 }, { 24, 1.0 }, { 23.9, 0.75 }, { 15, 0.75 }, { 14.9, 0.4 }, { 11, 0.4 },
        { 10.9, 0.2 }, { 8, 0.2 } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.size);
        EXPECT_DOUBLE_EQ(StepTitle::tracking(entry.size), entry.tracking);
        StepTitle title(QStringLiteral("Title"), entry.size, false);
        // Qt keeps letter spacing in 1/64 steps.
        EXPECT_NEAR(title.look().font.letterSpacing(), entry.tracking, 1.0 / 64);
        EXPECT_EQ(title.look().font.letterSpacingType(), QFont::AbsoluteSpacing);
    }
    EXPECT_TRUE(StepTitle(QStringLiteral("Centred"), 24, true).look().centered);
}

TEST(StepHeader, TheSubtitleIsOptional)
{
    StepHeader bare(QStringLiteral("Sticker"), QStringLiteral("Title"), std::nullopt);
    EXPECT_EQ(bare.sub(), nullptr);
    EXPECT_EQ(bare.title()->text(), "Title");
    StepHeader full(QStringLiteral("Sticker"), QStringLiteral("Title"), QStringLiteral("More"));
    ASSERT_NE(full.sub(), nullptr);
    EXPECT_EQ(full.sub()->look().color, OnboardingText::secondary());
    EXPECT_DOUBLE_EQ(full.sub()->look().lineSpacing, StepSub::extraLineSpacing);
    EXPECT_EQ(OnboardingText::secondary(), QColor(61, 58, 53));
}

TEST(OnboardingWrappedText, WrapsAndStopsAtItsLineLimit)
{
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    OnboardingWrappedText open(text, { QFont(), Qt::black });
    OnboardingWrappedText capped(text, { QFont(), Qt::black, false, 0, 2 });
    EXPECT_GT(open.lineCount(60), 2);
    EXPECT_EQ(capped.lineCount(60), 2);
    EXPECT_LT(capped.heightForWidth(60), open.heightForWidth(60));
    EXPECT_EQ(open.lineCount(4000), 1);
}

class LaunchHeaderTest : public testing::LaunchPageFixture { };

TEST_F(LaunchHeaderTest, TheTitleCarriesTheCurrentStepsIdentifier)
{
    auto* header = host(new LaunchHeader(*model, QStringLiteral("Title"), QStringLiteral("Subtitle")));
    EXPECT_EQ(header->title()->objectName(), "onboarding.step.3");
    model->setStep(OnboardingStep::permissions);
    EXPECT_EQ(header->title()->objectName(), "onboarding.step.2");
    EXPECT_EQ(header->subtitle()->text(), "Subtitle");
}

// A card on a plain background, so what it paints beyond its frame shows.
QImage launchCardPicture(bool raised)
{
    KitContainer stage;
    stage.setAutoFillBackground(true);
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, Qt::white);
    stage.setPalette(palette);
    auto* card = new LaunchCard(10, raised, new QWidget, &stage);
    card->setGeometry(10, 10, 100, 60);
    stage.resize(130, 90);
    return stage.grab().toImage();
}

TEST(LaunchCard, OnlyARaisedCardShowsItsShadow)
{
    for (bool raised : { false, true }) {
        SCOPED_TRACE(raised ? "raised" : "flat");
        const QImage picture = launchCardPicture(raised);
        EXPECT_EQ(picture.pixelColor(60, 40), Theme::card());
        EXPECT_EQ(picture.pixelColor(60, 10), Theme::ink()) << "outline";
        // Just below the card's bottom edge, inside the 4-pixel shadow.
        EXPECT_EQ(picture.pixelColor(60, 72), raised ? Theme::ink() : QColor(Qt::white));
    }
    LaunchCard flat(10, false, new QWidget);
    EXPECT_EQ(flat.decorationRect(), QRectF(flat.rect()));
}

} // namespace
} // namespace tessary
