#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

using testing::ServicesTestWorld;

constexpr std::uint16_t escapeKey = 53;

AppContext fieldOf(TargetSafety safety, std::int64_t selectedRange = 0)
{
    AppContext context;
    context.processID = 700;
    context.bundleID = "org.gnome.TextEditor";
    context.appName = context.bundleID;
    FocusSnapshot snapshot { platform::AccessibilityElement("field") };
    snapshot.capturedSafety = safety;
    snapshot.processID = context.processID;
    snapshot.selectedRangeIsAvailable = selectedRange > 0;
    snapshot.selectedRangeLength = selectedRange;
    context.focusSnapshot = snapshot;
    return context;
}

class DictationCommandsTest : public ::testing::Test {
protected:
    DictationCommandsTest()
    {
        world.speechStatus.setPhase(SpeechModelStatus::Phase::ready());
        auto& graph = world.makeGraph();
        graph.bootstrap();
        actions = LiveEngineActions::make(*world.state, graph);
        graph.hotkeys().onCancel = [this] { ++escapeCancels; };
        testing::drainMainLoop();
    }

    ~DictationCommandsTest() override
    {
        if (world.takeRecorder.stopGate) {
            world.takeRecorder.stopGate->finish();
        }
        testing::drainMainLoop();
    }

    DictationCoordinator& dictation() { return world.graph->dictation(); }

    // Whether an Escape press now still reaches the hotkey manager's cancel.
    bool escapeCancels_()
    {
        int before = escapeCancels;
        world.keys.send({ platform::KeyEvent::Kind::keyDown, escapeKey, {} });
        world.keys.send({ platform::KeyEvent::Kind::keyUp, escapeKey, {} });
        return escapeCancels > before;
    }

    void startCapture()
    {
        world.takeRecorder.samples.assign(1600, 0.5f);
        actions.startDictation();
        testing::drainMainLoop();
    }

    ServicesTestWorld world;
    EngineActions actions;
    int escapeCancels = 0;
};

TEST_F(DictationCommandsTest, APolishedSelectionEndsTheRideWithTheEscapeWindowOpen)
{
    world.targets.contexts = { fieldOf(TargetSafety::safe) };
    world.targets.selection = SelectedText { "some words", world.targets.contexts.front() };
    EXPECT_TRUE(actions.polishSelection());
    EXPECT_TRUE(escapeCancels_());
}

TEST_F(DictationCommandsTest, APolishSelectionDuringACaptureIsRefusedAndLeavesTheRide)
{
    world.targets.contexts = { fieldOf(TargetSafety::safe) };
    world.targets.selection = SelectedText { "some words", world.targets.contexts.front() };
    startCapture();
    ASSERT_TRUE(dictation().isCapturing());
    EXPECT_FALSE(actions.polishSelection());
    EXPECT_TRUE(dictation().isCapturing());
    EXPECT_FALSE(escapeCancels_());
}

struct SelectionCase {
    const char* name;
    AppContext context;
    bool readableSelection;
    bool opaqueTarget;
    bool expected;
};

class HasTextSelectionTest : public DictationCommandsTest,
                             public ::testing::WithParamInterface<SelectionCase> { };

TEST_P(HasTextSelectionTest, AnswersFromTheApplicationInFront)
{
    const auto& param = GetParam();
    world.targets.contexts = { param.context };
    if (param.readableSelection) {
        world.targets.selection = SelectedText { "picked", param.context };
    }
    world.targets.opaqueCodexTarget = param.opaqueTarget;
    EXPECT_EQ(actions.hasTextSelection(), param.expected);
    EXPECT_EQ(world.targets.currentCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, HasTextSelectionTest,
    ::testing::Values(SelectionCase { "passwordFieldIgnoresItsSelection", fieldOf(TargetSafety::secure), true,
                          false, false },
        SelectionCase {
            "passwordFieldAnswersTheOpaqueTarget", fieldOf(TargetSafety::secure), true, true, true },
        SelectionCase {
            "rangeOfThreeWithoutReadableText", fieldOf(TargetSafety::safe, 3), false, false, true },
        SelectionCase { "readableSelection", fieldOf(TargetSafety::safe), true, false, true },
        SelectionCase { "nothingSelected", fieldOf(TargetSafety::safe), false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationCommandsTest, FinishEndsTheRideWithTheEscapeWindowOpenAndProcessesTheTake)
{
    startCapture();
    actions.finishDictation();
    testing::drainMainLoop();
    EXPECT_FALSE(dictation().isCapturing());
    EXPECT_EQ(world.takeTranscriber.sampleCounts, std::vector<std::size_t> { 1600 });
    EXPECT_TRUE(escapeCancels_());
}

TEST_F(DictationCommandsTest, CancelDuringThePracticeStepLeavesTheTakeAlone)
{
    startCapture();
    world.practiceRunning = true;
    actions.cancelDictation();
    testing::drainMainLoop();
    EXPECT_TRUE(dictation().isCapturing());
    EXPECT_FALSE(escapeCancels_()) << "a cancel closes the Escape window";

    world.practiceRunning = false;
    actions.cancelDictation();
    testing::drainMainLoop();
    EXPECT_FALSE(dictation().isCapturing());
    EXPECT_EQ(dictation().heldSamples().size(), 1600u);
}

TEST_F(DictationCommandsTest, UndoBeforeTheSamplesArriveIsRememberedAndAfterwardsRunsAtOnce)
{
    world.takeRecorder.stopGate = AsyncStream<bool>();
    startCapture();
    actions.cancelDictation();
    testing::drainMainLoop();
    ASSERT_TRUE(dictation().awaitingHeld());
    actions.undoDictation();
    EXPECT_TRUE(dictation().pendingUndo());
    EXPECT_TRUE(world.takeTranscriber.sampleCounts.empty());
    world.takeRecorder.stopGate->send(true);
    testing::drainMainLoop();
    EXPECT_EQ(world.takeTranscriber.sampleCounts, std::vector<std::size_t> { 1600 });

    world.takeRecorder.stopGate.reset();
    startCapture();
    actions.cancelDictation();
    testing::drainMainLoop();
    ASSERT_FALSE(dictation().awaitingHeld());
    actions.undoDictation();
    testing::drainMainLoop();
    EXPECT_EQ(world.takeTranscriber.sampleCounts, (std::vector<std::size_t> { 1600, 1600 }));
}

TEST_F(DictationCommandsTest, DiscardDropsTheCancelledTake)
{
    startCapture();
    actions.cancelDictation();
    testing::drainMainLoop();
    ASSERT_FALSE(dictation().heldSamples().empty());
    actions.discardDictation();
    actions.undoDictation();
    testing::drainMainLoop();
    EXPECT_TRUE(dictation().heldSamples().empty());
    EXPECT_TRUE(world.takeTranscriber.sampleCounts.empty());
}

} // namespace
} // namespace tessary
