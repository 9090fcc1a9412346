#include "Components/ToyButton.h"
#include "Onboarding/LaunchDownloadStep.h"
#include "Onboarding/LaunchFinishStep.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchHeader.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingWrappedText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::drainMainLoop;

class LaunchFinishStepTest : public testing::LaunchPageFixture {
protected:
    LaunchFinishStep* page()
    {
        return host(new LaunchFinishStep(
            *model, [this] { ++completions; }, ticker));
    }

    int completions = 0;
};

TEST_F(LaunchFinishStepTest, ShowsTheReadyHeader)
{
    model->setStep(OnboardingStep::done);
    auto* step = page();
    EXPECT_EQ(step->header()->title()->text(), "You\u2019re ready.");
    EXPECT_EQ(step->header()->subtitle()->text(),
        "Hold your dictation key wherever you write. Your pill is ready at the bottom of the screen.");
    EXPECT_EQ(step->footer()->primary()->text(), "Start using Tessary");
    EXPECT_EQ(step->footer()->step(), OnboardingStep::done);
}

TEST_F(LaunchFinishStepTest, OnDoneTheButtonAndReturnCompleteOnceEach)
{
    model->setStep(OnboardingStep::done);
    auto* step = page();
    QTest::mouseClick(step->footer()->primary(), Qt::LeftButton);
    EXPECT_EQ(completions, 1);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(completions, 2);
}

TEST_F(LaunchFinishStepTest, OnPillReadyNeitherButtonActs)
{
    model->setStep(OnboardingStep::pillReady);
    auto* step = page();
    QTest::mouseClick(step->footer()->primary(), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_NE(step->footer()->back(), nullptr);
    QTest::mouseClick(step->footer()->back(), Qt::LeftButton);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(model->step(), OnboardingStep::pillReady);
}

TEST_F(LaunchFinishStepTest, TheMarkAndHeaderSitBetweenEqualSpaces)
{
    model->setStep(OnboardingStep::done);
    auto* step = page();
    const int below = step->footer()->geometry().top() - step->header()->geometry().bottom() - 1;
    EXPECT_GT(below, 50);
    EXPECT_NEAR(step->mark()->geometry().top(), below, 2);
    EXPECT_EQ(step->mark()->width(), 64);
}

class OnboardingFlowPagesTest : public testing::LaunchPageFixture {
protected:
    OnboardingFlowView* flow()
    {
        return host(new OnboardingFlowView(*model, [this] { ++finishes; }));
    }

    int finishes = 0;
};

TEST_F(OnboardingFlowPagesTest, EachStepGetsItsPage)
{
    auto* view = flow();
    EXPECT_NE(qobject_cast<LaunchDownloadStep*>(view->pageSwap()->page()), nullptr);
    model->setStep(OnboardingStep::permissions);
    EXPECT_NE(qobject_cast<LaunchPermissionsStep*>(view->pageSwap()->page()), nullptr);
    for (auto step : { OnboardingStep::pillReady, OnboardingStep::done }) {
        model->setStep(step);
        EXPECT_NE(qobject_cast<LaunchFinishStep*>(view->pageSwap()->page()), nullptr);
    }
}

TEST_F(OnboardingFlowPagesTest, TheFinishPageThroughTheRootViewFinishesNothing)
{
    model->setStep(OnboardingStep::done);
    auto* view = flow();
    auto* finish = qobject_cast<LaunchFinishStep*>(view->pageSwap()->page());
    ASSERT_NE(finish, nullptr);
    QTest::mouseClick(finish->footer()->primary(), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(finishes, 0) << "only the try-it step completes setup";
}

TEST_F(OnboardingFlowPagesTest, AClickThatMovesTheFlowKeepsItsPageUntilTheClickIsOver)
{
    auto* view = flow();
    auto* models = qobject_cast<LaunchDownloadStep*>(view->pageSwap()->page());
    ASSERT_NE(models, nullptr);
    QPointer<QWidget> old(models);
    auto* button = models->footer()->primary();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(model->step(), OnboardingStep::permissions);
    ASSERT_FALSE(old.isNull());
    EXPECT_TRUE(old->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(model->step(), OnboardingStep::permissions) << "a double click advances once";
    EXPECT_EQ(script.count("startParakeetDownload"), 1u);
    // What the event loop does once the click's event is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

} // namespace
} // namespace tessary
