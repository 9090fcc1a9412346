#include "Components/FramelessWindowButtons.h"
#include "Components/IconButton.h"
#include "Components/WindowDragArea.h"
#include "Onboarding/LaunchDownloadStep.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingTestFixture.h"
#include "Onboarding/OnboardingWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tessary {
namespace {

// The root view in a shown setup window.
class OnboardingFlowViewTest : public testing::OnboardingModelFixture {
protected:
    void SetUp() override
    {
        OnboardingModelFixture::SetUp();
        window = std::make_unique<OnboardingWindow>();
        view = new OnboardingFlowView(*model, [] {});
        window->setContent(view);
        window->show();
        window->activateWindow();
        testing::drainMainLoop();
    }

    void TearDown() override
    {
        window.reset();
        OnboardingModelFixture::TearDown();
    }

    // The canvas's rectangle in the window.
    QRect canvasInWindow() const
    {
        return QRect(view->canvas()->mapTo(window.get(), QPoint(0, 0)), view->canvas()->size());
    }

    IconButton& button(IconButton& (FramelessWindowButtons::*which)() const) const
    {
        return (view->windowButtons()->*which)();
    }

    std::unique_ptr<OnboardingWindow> window;
    OnboardingFlowView* view = nullptr;
};

TEST_F(OnboardingFlowViewTest, AnEnlargedWindowKeepsTheCanvasCentredAtItsSize)
{
    EXPECT_EQ(canvasInWindow(), QRect(0, 0, 640, 600));
    window->resize(900, 720);
    testing::drainMainLoop();
    EXPECT_EQ(canvasInWindow(), QRect(130, 60, 640, 600));
    EXPECT_EQ(view->pageSwap()->geometry(), QRect(56, 26, 528, 552));
    // The window's buttons follow its corner, not the canvas's.
    const QRect buttons = view->windowButtons()->geometry();
    EXPECT_EQ(buttons.right() + 1, 900 - OnboardingFlowView::windowButtonsInset);
    EXPECT_EQ(buttons.top(), OnboardingFlowView::windowButtonsInset);
}

TEST_F(OnboardingFlowViewTest, AStepChangeSwapsThePageAtOnceInBothDirections)
{
    QPointer<QWidget> first = view->pageSwap()->page();
    const QRect frame = first->geometry();

    model->setStep(OnboardingStep::permissions);
    EXPECT_NE(qobject_cast<LaunchPermissionsStep*>(view->pageSwap()->page()), nullptr);
    EXPECT_TRUE(first.isNull() || first->isHidden());

    QPointer<QWidget> second = view->pageSwap()->page();
    model->setStep(OnboardingStep::models);
    EXPECT_NE(qobject_cast<LaunchDownloadStep*>(view->pageSwap()->page()), nullptr);
    EXPECT_TRUE(second->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(view->pageSwap()->page()->geometry(), frame);
}

TEST_F(OnboardingFlowViewTest, TheWindowButtonsLieOverTheTopCornerAboveEveryPage)
{
    for (auto step : { OnboardingStep::models, OnboardingStep::permissions, OnboardingStep::done }) {
        SCOPED_TRACE(OnboardingSteps::accessibilityIdentifier(step));
        model->setStep(step);
        testing::drainMainLoop();
        for (auto which : { &FramelessWindowButtons::closeButton, &FramelessWindowButtons::minimiseButton,
                 &FramelessWindowButtons::zoomButton }) {
            IconButton& shown = button(which);
            const QPoint centre = shown.mapTo(view, shown.rect().center());
            EXPECT_EQ(view->childAt(centre), &shown);
        }
    }
    // Close is the outermost, in the corner; the row stays clear of the page's left-aligned titles.
    IconButton& close = button(&FramelessWindowButtons::closeButton);
    const QRect closeRect(close.mapTo(view, QPoint(0, 0)), close.size());
    EXPECT_GE(closeRect.right(), 640 - OnboardingFlowView::windowButtonsInset - 4);
    EXPECT_LE(closeRect.top(), OnboardingFlowView::windowButtonsInset + 2);
    IconButton& minimise = button(&FramelessWindowButtons::minimiseButton);
    EXPECT_GT(minimise.mapTo(view, QPoint(0, 0)).x(), 640 / 2);
}

TEST_F(OnboardingFlowViewTest, ABackgroundPressMovesTheWindowAndAButtonPressDoesNot)
{
    auto* canvas = qobject_cast<WindowDragArea*>(view->canvas());
    ASSERT_NE(canvas, nullptr);
    QSignalSpy moves(canvas, &WindowDragArea::moveRequested);

    // The canvas's margin beside the page, then an empty spot of the page itself.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 300));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_EQ(moves.count(), 1);
    QWidget* page = view->pageSwap()->page();
    QPoint empty(page->width() / 2, 0);
    while (empty.y() < page->height() && page->childAt(empty) != nullptr) {
        empty.ry() += 4;
    }
    ASSERT_LT(empty.y(), page->height());
    QTest::mousePress(page, Qt::LeftButton, {}, empty);
    QTest::mouseRelease(page, Qt::LeftButton, {}, empty);
    EXPECT_EQ(moves.count(), 2);

    QTest::mouseClick(&button(&FramelessWindowButtons::zoomButton), Qt::LeftButton);
    EXPECT_EQ(moves.count(), 2);
}

TEST_F(OnboardingFlowViewTest, TheButtonsZoomMinimiseAndCloseTheWindow)
{
    QSignalSpy closes(window.get(), &OnboardingWindow::closedByUser);

    QTest::mouseClick(&button(&FramelessWindowButtons::zoomButton), Qt::LeftButton);
    EXPECT_TRUE(window->isMaximized());
    QTest::mouseClick(&button(&FramelessWindowButtons::zoomButton), Qt::LeftButton);
    EXPECT_FALSE(window->isMaximized());

    QTest::mouseClick(&button(&FramelessWindowButtons::minimiseButton), Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    testing::drainMainLoop();
    EXPECT_EQ(closes.count(), 0);

    QTest::mouseClick(&button(&FramelessWindowButtons::closeButton), Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace tessary
