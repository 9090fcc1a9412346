#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Insertion/FakeTypingTarget.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::FakeSyntheticKeyboard;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Case = TextInsertionError::Case;
// The arguments of one read-back.
using Readback = std::pair<std::string, std::int64_t>;

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += piece;
    }
    return text;
}

// Splitting

struct ChunkCase {
    const char* name;
    std::string text;
    int size;
    std::vector<std::string> chunks;
};

class KeystrokeChunkTest : public ::testing::TestWithParam<ChunkCase> { };

TEST_P(KeystrokeChunkTest, SplitsByCharactersAndLineBreaks)
{
    const auto& param = GetParam();
    const auto chunks = KeystrokeInserter::chunks(param.text, param.size);
    EXPECT_THAT(chunks, ElementsAreArray(param.chunks));
    EXPECT_EQ(std::accumulate(chunks.begin(), chunks.end(), std::string()), param.text);
}

const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467"; // one character, five scalars

INSTANTIATE_TEST_SUITE_P(Texts, KeystrokeChunkTest,
    ::testing::Values(ChunkCase { "fortyFiveCharacters", repeated("a", 45), 20,
                          { repeated("a", 20), repeated("a", 20), repeated("a", 5) } },
        ChunkCase { "exactlyOneChunk", repeated("a", 20), 20, { repeated("a", 20) } },
        ChunkCase { "lineFeedClosesAChunk", "ab\ncd", 20, { "ab\n", "cd" } },
        ChunkCase { "crlfIsOneCharacterAndClosesAChunk", "ab\r\ncd", 20, { "ab\r\n", "cd" } },
        ChunkCase {
            "crlfCountsOnce", repeated("a", 18) + "\r\nbc", 20, { repeated("a", 18) + "\r\n", "bc" } },
        ChunkCase { "lineBreakAtTheEnd", "ab\n", 20, { "ab\n" } },
        ChunkCase {
            "otherLineBreaks", "a\u2028b\u0085c\u000Bd", 20, { "a\u2028", "b\u0085", "c\u000B", "d" } },
        ChunkCase { "zwjEmojiIsOneCharacter", repeated("a", 19) + family + "b", 20,
            { repeated("a", 19) + family, "b" } },
        ChunkCase { "emojiKeepsAllItsUnits", repeated("a", 20) + "\U0001F44B", 20,
            { repeated("a", 20), "\U0001F44B" } },
        ChunkCase { "combiningMarkJoinsItsBase", repeated("e\u0301", 21), 20,
            { repeated("e\u0301", 20), "e\u0301" } },
        ChunkCase { "sizeBelowOneKeepsTheText", repeated("a", 45) + "\n", 0, { repeated("a", 45) + "\n" } },
        ChunkCase { "emptyText", "", 20, {} }, ChunkCase { "emptyTextSizeBelowOne", "", 0, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Typing

class KeystrokeInserterTest : public ::testing::Test {
protected:
    KeystrokeInserterTest()
    {
        keyboard.onEvent([this](const FakeSyntheticKeyboard::Event&) {
            typedAt.push_back(clock.now() - started);
            checksWhenTyped.push_back(target.equivalenceChecks);
            if (afterChunk) {
                afterChunk(typedAt.size());
            }
        });
    }

    Task<void> start(std::string text, int replaced = 0)
    {
        return spawn(mainExecutor(), [this, text = std::move(text), replaced]() -> Async<void> {
            co_await inserter.type(text, target, replaced);
        });
    }

    // Runs the task to its end, letting each of its waits run out 10 ms at a time.
    void finish(const Task<void>& task, Clock::Duration step = 10ms)
    {
        while (!task.isFinished()) {
            testing::pumpUntil([&] { return task.isFinished() || clock.sleeperCount() > 0; });
            if (clock.sleeperCount() > 0) {
                clock.advance(step);
            }
        }
    }

    // The error case the finished task ended with; fails the test when it ended otherwise.
    static std::optional<Case> errorOf(const Task<void>& task)
    {
        try {
            task.get();
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        } catch (...) {
            ADD_FAILURE() << "unexpected exception";
        }
        return std::nullopt;
    }

    ManualClock clock;
    FakeSyntheticKeyboard keyboard;
    FakeTypingTarget target;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    KeystrokeInserter inserter { keyboard, verifier, clock };
    Clock::TimePoint started = clock.now();
    std::vector<Clock::Duration> typedAt;
    std::vector<int> checksWhenTyped;
    // Called after the n-th chunk (from 1) was typed.
    std::function<void(std::size_t)> afterChunk;
};

TEST_F(KeystrokeInserterTest, TypesEachChunkThenPausesAndReadsBackAfterTheLastWait)
{
    const auto text = repeated("a", 45);
    auto task = start(text, 3);
    finish(task);

    EXPECT_EQ(errorOf(task), std::nullopt);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(repeated("a", 20), repeated("a", 20), repeated("a", 5)));
    EXPECT_THAT(typedAt, ElementsAre(0ms, 10ms, 20ms));
    EXPECT_EQ(clock.now() - started, 130ms);
    EXPECT_THAT(target.readbacks, ElementsAre(Readback(text, 3)));
    EXPECT_EQ(keyboard.sessionsOpened(), 1);
    EXPECT_EQ(keyboard.sessionsOpen(), 0);
}

TEST_F(KeystrokeInserterTest, ReadsBackOnlyAfterTheFullWait)
{
    auto task = start("hello");
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(10ms);
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(99ms);
    testing::drainMainLoop();
    EXPECT_THAT(target.readbacks, IsEmpty());
    EXPECT_FALSE(task.isFinished());
    clock.advance(1ms);
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THAT(target.readbacks, ElementsAre(Readback("hello", 0)));
}

struct TypingRefusal {
    const char* name;
    // Makes the check fail and every check after it fail too, so only the order can pick the error.
    std::function<void(FakeTypingTarget&)> breakFromHereOn;
    Case expected;
};

class KeystrokeRefusalTest : public KeystrokeInserterTest,
                             public ::testing::WithParamInterface<TypingRefusal> { };

TEST_P(KeystrokeRefusalTest, RefusesBeforeTypingAnything)
{
    GetParam().breakFromHereOn(target);
    auto task = start("hello");
    finish(task);
    EXPECT_EQ(errorOf(task), GetParam().expected);
    EXPECT_THAT(keyboard.events(), IsEmpty());
    EXPECT_EQ(keyboard.sessionsOpened(), 0);
}

void breakCapturedField(FakeTypingTarget& target)
{
    target.capturedSafeField = false;
}
void breakSecure(FakeTypingTarget& target)
{
    target.secureField = true;
    breakCapturedField(target);
}
void breakSnapshot(FakeTypingTarget& target)
{
    target.snapshot = false;
    breakSecure(target);
}
void breakFrontmost(FakeTypingTarget& target)
{
    target.frontmost = false;
    target.equivalent = false;
    breakSnapshot(target);
}
void breakTrust(FakeTypingTarget& target)
{
    target.trusted = false;
    breakFrontmost(target);
}

INSTANTIATE_TEST_SUITE_P(Order, KeystrokeRefusalTest,
    ::testing::Values(TypingRefusal { "accessibilityFirst", breakTrust, Case::accessibilityDenied },
        TypingRefusal { "thenTheFrontmostProcess", breakFrontmost, Case::targetUnavailable },
        TypingRefusal { "thenTheSnapshot", breakSnapshot, Case::noFocus },
        TypingRefusal { "thenSecureFields", breakSecure, Case::sensitiveField },
        TypingRefusal { "thenTheCapturedField", breakCapturedField, Case::noFocus }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeystrokeInserterTest, EmptyTextPostsNothingButStillNeedsAccessibility)
{
    auto task = start("");
    finish(task);
    EXPECT_EQ(errorOf(task), std::nullopt);
    EXPECT_EQ(keyboard.sessionsOpened(), 0);
    EXPECT_THAT(target.readbacks, IsEmpty());

    target.trusted = false;
    auto refused = start("");
    finish(refused);
    EXPECT_EQ(errorOf(refused), Case::accessibilityDenied);
}

TEST_F(KeystrokeInserterTest, StopsAtTheNextRecheckWhenTheUserSwitchesApplications)
{
    afterChunk = [this](std::size_t chunk) {
        if (chunk == 2) {
            target.frontmost = false;
        }
    };
    auto task = start(repeated("a", 70));
    finish(task);
    EXPECT_EQ(errorOf(task), Case::targetUnavailable);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(repeated("a", 20), repeated("a", 20)));
    EXPECT_THAT(target.readbacks, IsEmpty());
    EXPECT_EQ(keyboard.sessionsOpen(), 0);
}

TEST_F(KeystrokeInserterTest, StopsWhenAnotherFieldTakesTheFocus)
{
    afterChunk = [this](std::size_t) { target.equivalent = false; };
    auto task = start(repeated("a", 30));
    finish(task);
    EXPECT_EQ(errorOf(task), Case::targetUnavailable);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(repeated("a", 20)));
}

TEST_F(KeystrokeInserterTest, RechecksAfterMoreThanFifteenCharacters)
{
    // Chunks of three characters each, closed by their line breaks.
    auto task = start(repeated("ab\n", 8));
    finish(task);
    EXPECT_EQ(errorOf(task), std::nullopt);
    // Checked before the first chunk, then once 18 characters had been typed, then at the read-back.
    EXPECT_THAT(checksWhenTyped, ElementsAre(1, 1, 1, 1, 1, 1, 2, 2));
    EXPECT_EQ(target.equivalenceChecks, 3);
}

TEST_F(KeystrokeInserterTest, RechecksWhenAQuarterSecondPassed)
{
    auto task = start("a\nb\nc\nd\n");
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(10ms);
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(239ms); // 249 ms since the check before the first chunk
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(10ms); // 259 ms
    finish(task);
    EXPECT_EQ(errorOf(task), std::nullopt);
    EXPECT_THAT(checksWhenTyped, ElementsAre(1, 1, 1, 2));
}

TEST_F(KeystrokeInserterTest, AKeyEventThatFailsIsATypingFailureNotAClipboardOne)
{
    ScopedLogCapture log;
    keyboard.refuseEventsFrom(1);
    auto task = start(repeated("a", 45));
    finish(task);
    ASSERT_EQ(errorOf(task), Case::typingFailed);
    EXPECT_NE(
        TextInsertionError(Case::typingFailed).message(), TextInsertionError(Case::pasteboardLost).message());
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(repeated("a", 20)));
    EXPECT_TRUE(log->contains("keystroke insertion: key events failed"));
    EXPECT_EQ(keyboard.sessionsOpen(), 0);
}

TEST_F(KeystrokeInserterTest, NoKeyboardEventSourceIsATypingFailure)
{
    keyboard.setAvailable(false);
    auto task = start("hello");
    finish(task);
    EXPECT_EQ(errorOf(task), Case::typingFailed);
    EXPECT_THAT(keyboard.events(), IsEmpty());
}

struct TypingReadback {
    const char* name;
    bool unchanged;
    bool frontmostAtEnd;
    bool equivalentAtEnd;
    bool readBack;
    std::optional<Case> expected;
};

class KeystrokeReadbackTest : public KeystrokeInserterTest,
                              public ::testing::WithParamInterface<TypingReadback> { };

TEST_P(KeystrokeReadbackTest, JudgesTheFieldOnlyWhileTheTargetIsInFront)
{
    const auto& param = GetParam();
    target.unchanged = param.unchanged;
    afterChunk = [this, &param](std::size_t) {
        target.frontmost = param.frontmostAtEnd;
        target.equivalent = param.equivalentAtEnd;
    };
    auto task = start("Grüße", 2);
    finish(task);
    EXPECT_EQ(errorOf(task), param.expected);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre("Grüße"));
    EXPECT_EQ(target.readbacks.size(), param.readBack ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, KeystrokeReadbackTest,
    ::testing::Values(
        TypingReadback { "unchangedFieldIsUncertain", true, true, true, true, Case::deliveryUncertain },
        TypingReadback { "changedOrUnreadableFieldIsDelivered", false, true, true, true, std::nullopt },
        TypingReadback { "targetNoLongerInFront", true, false, true, false, std::nullopt },
        TypingReadback { "fieldNoLongerFocused", true, true, false, false, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeystrokeInserterTest, CancellationDuringAPauseStopsTyping)
{
    auto task = start(repeated("a", 45));
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    task.cancel();
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(repeated("a", 20)));
    EXPECT_EQ(keyboard.sessionsOpen(), 0);
}

TEST_F(KeystrokeInserterTest, CancellationBeforeTheReadbackSkipsIt)
{
    target.unchanged = true;
    auto task = start("hello");
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(10ms);
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    task.cancel();
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_THAT(target.readbacks, IsEmpty());
}

} // namespace
} // namespace tessary
