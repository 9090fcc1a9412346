#include "Foundation/ManualClock.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// One observation driven through its bindings on a manual clock. The settle binding fills the receipt the
// way the transaction does, restoring (or not) as the case says.
struct ObservationCase {
    std::string name;
    // When the target reads the clipboard, relative to the start; none: never.
    std::optional<Clock::Duration> targetReadsAt;
    bool withReadTimeSource = true;
    // The settling leaves the read unreported, as for a clipboard that names no reader.
    bool readerUnnamed = false;
    // The read-back answers, in order; the last repeats.
    std::vector<ReadbackResult> readbacks;
    bool restoreConfirmed = true;
    // When the user's own paste settles the receipt from outside; none: never.
    std::optional<Clock::Duration> userPastesAt;
    // When a newer paste takes over; none: never.
    std::optional<Clock::Duration> replacedAt;
    DeliveryStatus expected;
    // How long after the start the observation settles.
    Clock::Duration expectedSettleAfter;
};

void PrintTo(const ObservationCase& observation, std::ostream* out)
{
    *out << observation.name;
}

class DeliveryObservationTests : public ::testing::TestWithParam<ObservationCase> { };

TEST_P(DeliveryObservationTests, ConcludesAndSettles)
{
    const ObservationCase& scenario = GetParam();
    ManualClock clock;
    const Clock::TimePoint start = clock.now();
    auto receipt = std::make_shared<DeliveryReceipt>();
    receipt->id = "paste";
    std::optional<Clock::TimePoint> settledAt;
    int reads = 0;
    bool current = true;

    auto fill = [&](bool restored) {
        if (!receipt->settled) {
            settledAt = clock.now();
            receipt->settled = true;
            receipt->cleanupConfirmed = restored;
            if (!scenario.readerUnnamed) {
                receipt->clipboardWasRead
                    = scenario.targetReadsAt && clock.now() - start >= *scenario.targetReadsAt;
            }
        }
    };
    ClipboardPasteInserter::ObservationBindings bindings;
    bindings.isCurrent = [&] { return current; };
    bindings.read = [&] {
        const auto index = std::min<std::size_t>(reads++, scenario.readbacks.size() - 1);
        return scenario.readbacks[index];
    };
    bindings.settle = [&] { fill(scenario.restoreConfirmed); };
    if (scenario.withReadTimeSource) {
        bindings.clipboardReadAt = [&]() -> std::optional<Clock::TimePoint> {
            if (scenario.targetReadsAt && clock.now() - start >= *scenario.targetReadsAt) {
                return start + *scenario.targetReadsAt;
            }
            return std::nullopt;
        };
    }
    bindings.now = [&] { return clock.now(); };
    bindings.pause = [&](std::chrono::nanoseconds duration) -> Async<void> {
        try {
            co_await clock.sleepFor(std::chrono::duration_cast<Clock::Duration>(duration));
        } catch (const CancellationError&) {
        }
    };

    auto task = spawn(mainExecutor(), ClipboardPasteInserter::observeDelivery(receipt, bindings));
    testing::drainMainLoop();
    for (Clock::Duration elapsed = 5ms; !task.isFinished() && elapsed < 10s; elapsed += 5ms) {
        // The events of a moment happen before the observation's step at that moment runs.
        clock.advance(5ms);
        if (scenario.userPastesAt == elapsed) {
            fill(true);
        }
        if (scenario.replacedAt == elapsed) {
            current = false;
        }
        testing::drainMainLoop();
    }
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.get(), scenario.expected);
    ASSERT_TRUE(settledAt.has_value()) << "an observation never ends with its transaction open";
    EXPECT_EQ(*settledAt - start, scenario.expectedSettleAfter);
}

// With a read-time source the poll phase ends 0.2 s after the start at the earliest, 0.15 s after the
// target's last read, and after 100 polls of 20 ms at the latest; without one, after 20 polls. A receipt
// that leaves the read unreported is judged by the read time.
INSTANTIATE_TEST_SUITE_P(Outcomes, DeliveryObservationTests,
    ::testing::Values(ObservationCase { .name = "ReadAtOnceAndShownIsDelivered",
                          .targetReadsAt = 0ms,
                          .readbacks = { ReadbackResult::delivered },
                          .expected = DeliveryStatus::delivered,
                          .expectedSettleAfter = 200ms },
        ObservationCase { .name = "LateReadSettlesAQuarterSecondAfterIt",
            .targetReadsAt = 500ms,
            .readbacks = { ReadbackResult::delivered },
            .expected = DeliveryStatus::delivered,
            .expectedSettleAfter = 660ms },
        ObservationCase { .name = "NeverReadRunsToTheCapAndIsNotDelivered",
            .readbacks = { ReadbackResult::unchanged },
            .expected = DeliveryStatus::notDelivered,
            .expectedSettleAfter = 2000ms },
        ObservationCase { .name = "NeverReadWithoutRestoreIsUncertain",
            .readbacks = { ReadbackResult::unchanged },
            .restoreConfirmed = false,
            .expected = DeliveryStatus::uncertain,
            .expectedSettleAfter = 2000ms },
        ObservationCase { .name = "ReadButFieldUnreadableIsUncertain",
            .targetReadsAt = 0ms,
            .readbacks = { ReadbackResult::inconclusive },
            .expected = DeliveryStatus::uncertain,
            .expectedSettleAfter = 200ms },
        ObservationCase { .name = "ReadButFieldUnchangedTwiceAfterRestoreIsNotDelivered",
            .targetReadsAt = 0ms,
            .readbacks = { ReadbackResult::unchanged },
            .expected = DeliveryStatus::notDelivered,
            .expectedSettleAfter = 200ms },
        ObservationCase { .name = "SecondReadbackCanStillFindTheText",
            .targetReadsAt = 0ms,
            .readbacks = { ReadbackResult::unchanged, ReadbackResult::delivered },
            .expected = DeliveryStatus::delivered,
            .expectedSettleAfter = 200ms },
        ObservationCase { .name = "WithoutReadTimeSourceEveryPollReadsBack",
            .withReadTimeSource = false,
            .readbacks = { ReadbackResult::unchanged, ReadbackResult::unchanged, ReadbackResult::delivered },
            .expected = DeliveryStatus::delivered,
            .expectedSettleAfter = 60ms },
        ObservationCase { .name = "WithoutReadTimeSourceSettlesAfterTwentyPolls",
            .withReadTimeSource = false,
            .readbacks = { ReadbackResult::inconclusive },
            .expected = DeliveryStatus::uncertain,
            .expectedSettleAfter = 400ms },
        ObservationCase { .name = "UserPasteLetsEveryPollReadBack",
            .targetReadsAt = 0ms,
            .readbacks = { ReadbackResult::delivered },
            .userPastesAt = 60ms,
            .expected = DeliveryStatus::delivered,
            .expectedSettleAfter = 60ms },
        ObservationCase { .name = "ReplacedByANewerPasteIsAbandonedAndSettled",
            .readbacks = { ReadbackResult::unchanged },
            .replacedAt = 100ms,
            .expected = DeliveryStatus::abandoned,
            .expectedSettleAfter = 100ms },
        ObservationCase { .name = "ReplacedDuringTheLateReadbacksIsAbandoned",
            .targetReadsAt = 0ms,
            .readbacks = { ReadbackResult::unchanged },
            .replacedAt = 400ms,
            .expected = DeliveryStatus::abandoned,
            .expectedSettleAfter = 200ms },
        ObservationCase { .name = "UnnamedLateReadOfAnUnreadableFieldSettlesAfterTheQuiet",
            .targetReadsAt = 800ms,
            .readerUnnamed = true,
            .readbacks = { ReadbackResult::inconclusive },
            .expected = DeliveryStatus::uncertain,
            .expectedSettleAfter = 960ms },
        ObservationCase { .name = "UnnamedNeverReadIsNotDelivered",
            .readerUnnamed = true,
            .readbacks = { ReadbackResult::inconclusive },
            .expected = DeliveryStatus::notDelivered,
            .expectedSettleAfter = 2000ms }),
    [](const auto& info) { return info.param.name; });

TEST(DeliveryObservationTests, WhileOpenWithAReadTimeSourceTheFieldIsNotRead)
{
    ManualClock clock;
    auto receipt = std::make_shared<DeliveryReceipt>();
    int reads = 0;
    ClipboardPasteInserter::ObservationBindings bindings;
    bindings.isCurrent = [] { return true; };
    bindings.read = [&] {
        ++reads;
        return ReadbackResult::delivered;
    };
    bindings.settle = [&] {
        receipt->settled = true;
        receipt->cleanupConfirmed = true;
        receipt->clipboardWasRead = false;
    };
    bindings.clipboardReadAt = [] { return std::optional<Clock::TimePoint>(); };
    bindings.now = [&] { return clock.now(); };
    bindings.pause = [&](std::chrono::nanoseconds duration) -> Async<void> {
        co_await clock.sleepFor(std::chrono::duration_cast<Clock::Duration>(duration));
    };
    auto task = spawn(mainExecutor(), ClipboardPasteInserter::observeDelivery(receipt, bindings));
    testing::drainMainLoop();
    for (int step = 0; step < 600 && !task.isFinished(); ++step) {
        clock.advance(5ms);
        testing::drainMainLoop();
    }
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.get(), DeliveryStatus::notDelivered);
    EXPECT_EQ(reads, 0);
}

} // namespace
} // namespace tessary
