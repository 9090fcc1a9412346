#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/FakePasteTarget.h"
#include "Insertion/UserClipboardFixture.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Clipboard/FakeClipboard.h"
#include "Platform/Clipboard/FakeClipboardKeyWatch.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::ClipboardKey;
using platform::ClipboardRequestor;
using platform::ClipboardSnapshot;
using Case = TextInsertionError::Case;

class RecordingKeyPoster final : public PasteKeyPoster {
public:
    bool postPaste(bool terminal) override
    {
        posts.push_back(terminal);
        pasteOpen = true;
        return works;
    }
    void finishPaste() override { pasteOpen = false; }

    std::vector<bool> posts;
    bool pasteOpen = false;
    bool works = true;
};

using testing::userClipboard;
const ClipboardSnapshot userNewCopy { { { "UTF8_STRING", "copied meanwhile", {}, 8 } } };
const ClipboardRequestor targetWindow { 77, 4242 };
const ClipboardRequestor clipboardManager { 88, 999 };

// The paste inserter with a fake clipboard, key watch, key poster and target on a manual clock; the test
// plays the target, a clipboard manager and the user.
class PasteWorld {
public:
    PasteWorld()
    {
        clipboard.copyFromOtherApplication(userClipboard);
        makeInserter(&keyWatch);
    }
    ~PasteWorld()
    {
        inserter.reset();
        testing::drainMainLoop();
    }

    void makeInserter(platform::ClipboardKeyWatch* watch)
    {
        inserter = std::make_unique<ClipboardPasteInserter>(clipboard, watch, keys, verifier, clock);
        inserter->onDeliveryDoubted = [this](const std::string& text) { doubts.push_back(text); };
    }

    Task<void> paste(std::string text, std::shared_ptr<PasteTarget> into)
    {
        return spawn(
            mainExecutor(), [this, text, into]() -> Async<void> { co_await inserter->paste(text, into, 0); });
    }

    // Pastes and waits until the shortcut is posted; rethrows what the paste threw.
    void pasteNow(const std::string& text)
    {
        auto task = paste(text, target);
        testing::pumpUntil([&] { return task.isFinished(); });
        task.get();
    }

    std::optional<Case> refusalOf(const std::string& text)
    {
        try {
            pasteNow(text);
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    // Moves time forward in small steps, letting every task that wakes run.
    void advance(Clock::Duration total)
    {
        for (Clock::Duration elapsed {}; elapsed < total; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
    }

    // Long enough for every observation to end.
    void runObservationsOut() { advance(5s); }

    bool holdsOurItem()
    {
        return clipboard.data(std::string(ClipboardPasteInserter::transactionType)).has_value();
    }

    ScopedLogCapture logs;
    ManualClock clock;
    platform::FakeClipboard clipboard;
    platform::FakeClipboardKeyWatch keyWatch;
    RecordingKeyPoster keys;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    std::shared_ptr<FakePasteTarget> target = std::make_shared<FakePasteTarget>();
    std::unique_ptr<ClipboardPasteInserter> inserter;
    std::vector<std::string> doubts;
};

using WorldEvent = std::function<void(PasteWorld&)>;

void targetReads(PasteWorld& world)
{
    EXPECT_EQ(world.clipboard.requestText(targetWindow), "hello");
}
void managerReads(PasteWorld& world)
{
    EXPECT_EQ(world.clipboard.requestText(clipboardManager), "hello");
}
// The target's paste arrives: it reads the clipboard and the field shows the text.
void targetPastes(PasteWorld& world)
{
    targetReads(world);
    world.target->readback = ReadbackResult::delivered;
}
void stillOpen(PasteWorld& world)
{
    EXPECT_TRUE(world.holdsOurItem()) << "still open";
}
void notReadBack(PasteWorld& world)
{
    EXPECT_EQ(world.target->readbackCount, 0) << "the field is not read while the target may be reading";
}
void restored(PasteWorld& world)
{
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
}
// The application's own reads of the clipboard, as the restore rule and a snapshot make them.
void ownReads(PasteWorld& world)
{
    EXPECT_EQ(world.clipboard.text(), "hello");
    EXPECT_FALSE(world.clipboard.snapshot().isEmpty());
    EXPECT_TRUE(world.clipboard.data(std::string(ClipboardPasteInserter::transactionType)).has_value());
}
void userCopies(PasteWorld& world)
{
    world.keyWatch.press(ClipboardKey::copy);
    world.clipboard.copyFromOtherApplication(userNewCopy);
}
void userPastes(PasteWorld& world)
{
    world.keyWatch.press(ClipboardKey::paste);
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard) << "restored before the target sees the key";
}

// One paste from the posted shortcut to the end of its observation.
struct TransactionCase {
    std::string name;
    bool keyWatchAvailable = true;
    // False plays a Wayland clipboard: every read reaches the application, but unnamed.
    bool namedReaders = true;
    ReadbackResult field = ReadbackResult::delivered;
    // What happens as soon as the item is on the clipboard, before the shortcut is posted.
    WorldEvent beforeShortcut;
    // What other parties do, at times after the shortcut was posted.
    std::vector<std::pair<Clock::Duration, WorldEvent>> events;
    bool expectDoubt = false;
    ClipboardSnapshot expectedClipboard;
    std::string expectedSettleLine;
};

void PrintTo(const TransactionCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class PasteTransactionTests : public ::testing::TestWithParam<TransactionCase> { };

TEST_P(PasteTransactionTests, EndsAsExpected)
{
    const TransactionCase& scenario = GetParam();
    PasteWorld world;
    world.keyWatch.setAvailable(scenario.keyWatchAvailable);
    world.clipboard.namingRequestors = scenario.namedReaders;
    world.target->readback = scenario.field;
    if (scenario.beforeShortcut) {
        world.clipboard.afterWrite = [&world, &scenario, done = false]() mutable {
            if (!std::exchange(done, true)) {
                scenario.beforeShortcut(world);
            }
        };
    }
    world.pasteNow("hello");
    ASSERT_EQ(world.keys.posts.size(), 1u);
    EXPECT_TRUE(world.holdsOurItem());

    Clock::Duration elapsed {};
    for (const auto& [at, event] : scenario.events) {
        world.advance(at - elapsed);
        elapsed = at;
        event(world);
    }
    world.runObservationsOut();

    EXPECT_EQ(world.doubts,
        scenario.expectDoubt ? std::vector<std::string> { "hello" } : std::vector<std::string> {});
    EXPECT_EQ(world.clipboard.snapshot(), scenario.expectedClipboard);
    EXPECT_EQ(world.logs->count("clipboard settled "), 1u);
    EXPECT_TRUE(world.logs->contains(scenario.expectedSettleLine))
        << ::testing::PrintToString(world.logs->messages());
    EXPECT_FALSE(world.keyWatch.isWatching()) << "the watch ends with the transaction";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PasteTransactionTests,
    ::testing::Values(
        TransactionCase { .name = "TargetNeverReadsIsDoubtedAndRestored",
            .field = ReadbackResult::unchanged,
            .expectDoubt = true,
            .expectedClipboard = userClipboard,
            .expectedSettleLine = "clipboard settled restored=true newerUserCopy=false receiptRead=false" },
        TransactionCase { .name = "UserCopiesMeanwhileKeepsTheNewCopy",
            .field = ReadbackResult::unchanged,
            .events = { { 50ms, userCopies } },
            .expectedClipboard = userNewCopy,
            .expectedSettleLine = "clipboard settled restored=false newerUserCopy=true receiptRead=false" },
        TransactionCase { .name = "NoKeyWatchStillPastes",
            .keyWatchAvailable = false,
            .events = { { 10ms, targetReads } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine = "clipboard settled restored=true newerUserCopy=false receiptRead=true" },
        TransactionCase { .name = "TargetReadsAtOnceAndShowsTheText",
            .events = { { 0ms, targetReads } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine = "clipboard settled restored=true newerUserCopy=false receiptRead=true" },
        TransactionCase { .name = "EarlyReadByAnotherProcessDoesNotCount",
            .events = { { 0ms, managerReads },
                { 400ms, [](PasteWorld& world) { EXPECT_TRUE(world.holdsOurItem()) << "still open"; } },
                { 400ms, targetReads } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine = "clipboard settled restored=true newerUserCopy=false receiptRead=true" },
        TransactionCase { .name = "UserPasteSettlesAtOnce",
            .events = { { 0ms, targetReads }, { 60ms, userPastes } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine = "clipboard settled restored=true newerUserCopy=false receiptRead=true" },
        TransactionCase { .name = "SomeoneElseWritesTextWithoutACopyKey",
            .field = ReadbackResult::unchanged,
            .events
            = { { 30ms, [](PasteWorld& world) { world.clipboard.copyFromOtherApplication(userNewCopy); } } },
            .expectedClipboard = userNewCopy,
            .expectedSettleLine = "clipboard settled restored=false newerUserCopy=false receiptRead=false" },
        // Unnamed readers: every read of the item since the shortcut is timed, as the target's is on X11,
        // but none is reported as the target's.
        TransactionCase { .name = "UnnamedSlowTargetStillFindsTheText",
            .namedReaders = false,
            .field = ReadbackResult::unchanged,
            .events = { { 790ms, stillOpen }, { 790ms, notReadBack }, { 800ms, targetPastes } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=true" },
        TransactionCase { .name = "UnnamedReadOfAnUnreadableFieldRestoresAfterTheQuiet",
            .namedReaders = false,
            .field = ReadbackResult::inconclusive,
            .events = { { 800ms, targetReads }, { 940ms, stillOpen }, { 970ms, restored } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=true" },
        TransactionCase { .name = "UnnamedOwnReadsAreNotTheTargets",
            .namedReaders = false,
            .field = ReadbackResult::inconclusive,
            .beforeShortcut = ownReads,
            .events = { { 50ms, ownReads }, { 1900ms, ownReads }, { 1990ms, stillOpen } },
            .expectDoubt = true,
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=false" },
        TransactionCase { .name = "UnnamedManagerReadingAtOnceIsNotThePaste",
            .namedReaders = false,
            .field = ReadbackResult::inconclusive,
            .beforeShortcut = managerReads,
            .events = { { 1000ms, stillOpen }, { 1000ms, targetReads } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=true" },
        TransactionCase { .name = "UnnamedReadsTheQuietFollowsTheLastOne",
            .namedReaders = false,
            .field = ReadbackResult::unchanged,
            .events
            = { { 5ms, managerReads }, { 120ms, targetPastes }, { 260ms, stillOpen }, { 290ms, restored } },
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=true" },
        TransactionCase { .name = "UnnamedReadButTheFieldStaysUnchangedIsDoubted",
            .namedReaders = false,
            .field = ReadbackResult::unchanged,
            .events = { { 0ms, targetReads } },
            .expectDoubt = true,
            .expectedClipboard = userClipboard,
            .expectedSettleLine
            = "clipboard settled restored=true newerUserCopy=false receiptRead=false unnamedRead=true" }),
    [](const auto& info) { return info.param.name; });

TEST(ClipboardPasteInserterTests, WithoutNamedReadersTheFieldsReadBackAloneJudgesTheDelivery)
{
    const struct {
        const char* name;
        ReadbackResult field;
        bool expectDoubt;
    } cases[] = {
        { "the field shows the text", ReadbackResult::delivered, false },
        { "the read-back proves nothing", ReadbackResult::inconclusive, false },
        { "the field stays unchanged", ReadbackResult::unchanged, true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        PasteWorld world;
        world.clipboard.namingRequestors = false;
        world.target->readback = entry.field;
        world.pasteNow("hello");
        EXPECT_EQ(world.clipboard.requestText(ClipboardRequestor {}), "hello") << "an unnamed reader";
        world.runObservationsOut();

        EXPECT_EQ(world.doubts,
            entry.expectDoubt ? std::vector<std::string> { "hello" } : std::vector<std::string> {});
        EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
    }
}

TEST(ClipboardPasteInserterTests, TheTransactionSettlesOnceTheTargetHasBeenQuietAfterItsRead)
{
    PasteWorld world;
    world.pasteNow("hello");
    targetReads(world);
    world.advance(150ms);
    EXPECT_TRUE(world.holdsOurItem()) << "open for at least 0.2 s";
    EXPECT_TRUE(world.keys.pasteOpen) << "the paste's keys stay until it settles";
    world.advance(80ms);
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
    EXPECT_FALSE(world.keys.pasteOpen);
    world.runObservationsOut();
    EXPECT_TRUE(world.doubts.empty());
}

// A password manager's item is neither kept nor put back; its own clear timer must win.
TEST(ClipboardPasteInserterTests, ASecretOnTheClipboardIsNotKeptOrPutBack)
{
    const ClipboardSnapshot secrets[] = {
        { { { "UTF8_STRING", "hunter2", {}, 8 }, { "x-kde-passwordManagerHint", "secret", {}, 8 } } },
        { { { "UTF8_STRING", "hunter2", {}, 8 }, { "org.nspasteboard.ConcealedType", "", {}, 8 } } },
    };
    for (const auto& secret : secrets) {
        PasteWorld world;
        world.clipboard.copyFromOtherApplication(secret);
        world.pasteNow("hello");
        targetReads(world);
        world.advance(230ms);
        EXPECT_FALSE(world.holdsOurItem());
        EXPECT_TRUE(world.clipboard.snapshot().isEmpty()) << "neither the transcript nor the secret is left";
        world.runObservationsOut();
    }
    PasteWorld hinted;
    const ClipboardSnapshot notSecret { { { "UTF8_STRING", "notes", {}, 8 },
        { "x-kde-passwordManagerHint", "public", {}, 8 } } };
    hinted.clipboard.copyFromOtherApplication(notSecret);
    hinted.pasteNow("hello");
    targetReads(hinted);
    hinted.advance(230ms);
    EXPECT_EQ(hinted.clipboard.snapshot(), notSecret) << "any other hint is an ordinary item";
    hinted.runObservationsOut();
}

TEST(ClipboardPasteInserterTests, ASecondPasteWaitsAndTheFirstObservationEndsAbandoned)
{
    PasteWorld world;
    world.target->readback = ReadbackResult::unchanged;
    world.pasteNow("first");
    EXPECT_EQ(world.clipboard.requestText(targetWindow), "first");

    auto second = std::make_shared<FakePasteTarget>();
    auto secondPaste = world.paste("second", second);
    world.advance(100ms);
    EXPECT_FALSE(secondPaste.isFinished()) << "waits while the first transaction is open";
    EXPECT_EQ(world.keys.posts.size(), 1u);

    world.advance(200ms);
    ASSERT_TRUE(secondPaste.isFinished());
    EXPECT_NO_THROW(secondPaste.get());
    EXPECT_EQ(world.keys.posts.size(), 2u);
    EXPECT_EQ(world.clipboard.requestText(targetWindow), "second");

    world.runObservationsOut();
    EXPECT_TRUE(world.doubts.empty()) << "the first observation, unchanged at its read-backs, was replaced";
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard)
        << "the second restore brings back the user's clipboard";
}

TEST(ClipboardPasteInserterTests, FinishingThePendingDeliveryRestoresAndEndsTheObservationSilently)
{
    PasteWorld world;
    world.target->readback = ReadbackResult::unchanged;
    world.pasteNow("hello");
    world.advance(40ms);
    ASSERT_TRUE(world.inserter->latestDeliveryID());
    EXPECT_TRUE(world.inserter->finishActiveTransaction());
    world.inserter->clearLatestDeliveryID();
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
    EXPECT_FALSE(world.inserter->hasActiveTransaction());
    EXPECT_FALSE(world.inserter->finishActiveTransaction()) << "nothing is left to settle";
    world.runObservationsOut();
    EXPECT_TRUE(world.doubts.empty());
    EXPECT_EQ(world.target->readbackCount, 0);
}

TEST(ClipboardPasteInserterTests, TheDeliveryItemIsMarkedAndServesItsTextOnDemand)
{
    PasteWorld world;
    world.pasteNow("hello");
    EXPECT_EQ(world.clipboard.data("org.nspasteboard.ConcealedType"), "");
    EXPECT_EQ(world.clipboard.data("org.nspasteboard.TransientType"), "");
    EXPECT_EQ(world.clipboard.data("org.nspasteboard.AutoGeneratedType"), "");
    EXPECT_EQ(world.clipboard.data("x-kde-passwordManagerHint"), "secret");
    const auto token = world.clipboard.data("app.tessary.paste-transaction");
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->size(), 36u);
    EXPECT_EQ(QString::fromStdString(*token).toUpper().toStdString(), *token);
    EXPECT_EQ(world.clipboard.text(), "hello");
    world.inserter->finishActiveTransaction();
}

TEST(ClipboardPasteInserterTests, TerminalsGetControlShiftV)
{
    PasteWorld world;
    world.target->terminal = true;
    world.pasteNow("ls");
    EXPECT_EQ(world.keys.posts, std::vector<bool> { true });
    world.inserter->finishActiveTransaction();
}

TEST(ClipboardPasteInserterTests, WithAnEmptyUserClipboardTheRestoreLeavesItEmpty)
{
    PasteWorld world;
    world.clipboard.clear();
    world.pasteNow("hello");
    world.inserter->finishActiveTransaction();
    EXPECT_TRUE(world.clipboard.snapshot().isEmpty());
}

struct PasteRefusal {
    std::string name;
    std::function<void(FakePasteTarget&)> arrange;
    Case expected;
};

void PrintTo(const PasteRefusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class PasteRefusalTests : public ::testing::TestWithParam<PasteRefusal> { };

TEST_P(PasteRefusalTests, RefusesWithoutTouchingTheClipboard)
{
    PasteWorld world;
    GetParam().arrange(*world.target);
    const int writesBefore = world.clipboard.writeCount();
    EXPECT_EQ(world.refusalOf("hello"), GetParam().expected);
    EXPECT_EQ(world.clipboard.writeCount(), writesBefore);
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
    EXPECT_TRUE(world.keys.posts.empty());
}

INSTANTIATE_TEST_SUITE_P(Checks, PasteRefusalTests,
    ::testing::Values(PasteRefusal { "NotTrusted", [](FakePasteTarget& t) { t.trusted = false; },
                          Case::accessibilityDenied },
        PasteRefusal {
            "NotInFront", [](FakePasteTarget& t) { t.frontmost = false; }, Case::targetUnavailable },
        PasteRefusal {
            "NoSnapshotAndNotOpaque", [](FakePasteTarget& t) { t.snapshot = false; }, Case::noFocus },
        PasteRefusal { "ExactSelectionOnlyUnverifiable",
            [](FakePasteTarget& t) {
                t.exactSelection = true;
                t.currentContinuity = TargetContinuity::unverifiable;
            },
            Case::targetUnavailable },
        PasteRefusal { "SecureField", [](FakePasteTarget& t) { t.currentSafety = TargetSafety::secure; },
            Case::sensitiveField },
        PasteRefusal { "UnclassifiableField",
            [](FakePasteTarget& t) { t.currentSafety = TargetSafety::unclassifiable; }, Case::noFocus },
        PasteRefusal { "FieldChangedBeforeTheWrite",
            [](FakePasteTarget& t) { t.currentContinuity = TargetContinuity::elementChanged; },
            Case::targetUnavailable }),
    [](const auto& info) { return info.param.name; });

TEST(ClipboardPasteInserterTests, AnEmptyTextDoesNothingAtAll)
{
    PasteWorld world;
    world.target->trusted = false;
    EXPECT_EQ(world.refusalOf(""), std::nullopt);
    EXPECT_EQ(world.clipboard.writeCount(), 0);
    EXPECT_TRUE(world.keys.posts.empty());
}

TEST(ClipboardPasteInserterTests, TheOpaqueTargetIsPastedWithoutASnapshot)
{
    PasteWorld world;
    world.target->snapshot = false;
    world.target->opaque = true;
    world.pasteNow("hello");
    EXPECT_EQ(world.keys.posts.size(), 1u);
    world.inserter->finishActiveTransaction();
}

struct FailureCase {
    std::string name;
    std::function<void(PasteWorld&)> arrange;
    Case expected;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class PasteFailureTests : public ::testing::TestWithParam<FailureCase> { };

TEST_P(PasteFailureTests, PutsTheUserClipboardBack)
{
    PasteWorld world;
    GetParam().arrange(world);
    EXPECT_EQ(world.refusalOf("hello"), GetParam().expected);
    EXPECT_EQ(world.clipboard.snapshot(), userClipboard);
    EXPECT_FALSE(world.inserter->hasActiveTransaction());
    EXPECT_FALSE(world.keyWatch.isWatching());
    world.runObservationsOut();
    EXPECT_TRUE(world.doubts.empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, PasteFailureTests,
    ::testing::Values(FailureCase { "WriteFails", [](PasteWorld& w) { w.clipboard.failNextWrites(1); },
                          Case::pasteboardLost },
        FailureCase { "TargetLeavesAfterTheWrite",
            [](PasteWorld& w) { w.target->frontmostChecksBeforeLeaving = 2; }, Case::targetUnavailable },
        FailureCase {
            "KeysCannotBePosted", [](PasteWorld& w) { w.keys.works = false; }, Case::pasteboardLost }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessary
