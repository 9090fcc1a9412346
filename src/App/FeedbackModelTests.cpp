#include "App/FeedbackModel.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = FeedbackModel::Phase;

// A sender that records each call and answers when the test releases it (one second on its own clock).
class ScriptedSender {
public:
    struct Call {
        std::string kind;
        std::string message;
        std::optional<std::string> email;
    };

    std::vector<Call> calls;
    bool answer = true;
    ManualClock clock;

    FeedbackModel::Sender sender()
    {
        return
            [this](std::string kind, std::string message, std::optional<std::string> email) -> Async<bool> {
                calls.push_back({ std::move(kind), std::move(message), std::move(email) });
                co_await clock.sleepFor(1s);
                co_return answer;
            };
    }

    // Waits for the pending send, then lets it answer.
    void release()
    {
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
        clock.advance(1s);
        testing::drainMainLoop();
    }
};

class FeedbackModelTest : public ::testing::Test {
protected:
    ScriptedSender script;
    ManualClock clock;
    FeedbackModel model { script.sender(), 1'200'000'000, clock };
    int sentCalls = 0;

    void sendAndAnswer()
    {
        model.send();
        script.release();
    }
};

TEST_F(FeedbackModelTest, CanSendNeedsAMessageAndAPhaseThatAllowsIt)
{
    struct Case {
        std::string message;
        Phase phase;
        bool expected;
    };
    const std::vector<Case> cases = {
        { "", Phase::idle, false },
        { "  \n\t \r\n", Phase::idle, false },
        { "\u00A0\u2003", Phase::idle, false },
        { "x", Phase::idle, true },
        { " x ", Phase::failed, true },
        { "x", Phase::sending, false },
        { "x", Phase::sent, false },
        { " ", Phase::failed, false },
    };
    for (const auto& [message, phase, expected] : cases) {
        model.setMessage(message);
        model.setPhase(phase);
        model.setEmail("");
        EXPECT_EQ(model.canSend(), expected) << "message: '" << message << "' phase " << int(phase);
        model.setEmail("me@example.org");
        EXPECT_EQ(model.canSend(), expected) << "the e-mail plays no part";
    }
}

TEST_F(FeedbackModelTest, ABlankMessageSendsNothing)
{
    model.setMessage(" \n ");
    model.send();
    testing::drainMainLoop();
    EXPECT_EQ(model.phase(), Phase::idle);
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(FeedbackModelTest, TheReportIsTrimmedAndABlankEmailIsAbsent)
{
    struct Case {
        int kindIndex;
        std::string message;
        std::string email;
        ScriptedSender::Call expected;
    };
    const std::vector<Case> cases = {
        { 0, "  two\nlines \n", "  me@example.org ", { "feedback", "two\nlines", "me@example.org" } },
        { 1, "\tcrash", "   ", { "bug", "crash", std::nullopt } },
        { 1, "crash", "", { "bug", "crash", std::nullopt } },
        { 2, "other kind", "\n", { "feedback", "other kind", std::nullopt } },
    };
    for (const auto& [kindIndex, message, email, expected] : cases) {
        script.calls.clear();
        model.setPhase(Phase::idle);
        model.setKindIndex(kindIndex);
        model.setMessage(message);
        model.setEmail(email);
        script.answer = false;
        sendAndAnswer();
        ASSERT_EQ(script.calls.size(), 1u) << message;
        EXPECT_EQ(script.calls[0].kind, expected.kind);
        EXPECT_EQ(script.calls[0].message, expected.message);
        EXPECT_EQ(script.calls[0].email, expected.email);
        EXPECT_EQ(model.message(), message) << "the model keeps what was typed";
        EXPECT_EQ(model.email(), email);
    }
}

TEST_F(FeedbackModelTest, OneSendAtATimeAndEditsDuringItChangeNothingSent)
{
    QSignalSpy phases(&model, &FeedbackModel::phaseChanged);
    model.setMessage("first");
    model.send();
    EXPECT_EQ(model.phase(), Phase::sending);
    model.send();
    model.setMessage("second");
    model.setKindIndex(1);
    model.setEmail("late@example.org");
    EXPECT_EQ(model.phase(), Phase::sending);
    EXPECT_FALSE(model.canSend());
    model.send();
    script.release();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].message, "first");
    EXPECT_EQ(script.calls[0].kind, "feedback");
    EXPECT_EQ(script.calls[0].email, std::nullopt);
    EXPECT_EQ(model.phase(), Phase::sent);
    EXPECT_EQ(phases.count(), 2);
}

TEST_F(FeedbackModelTest, SentLastsTheWholeDelayThenOnSentRunsOnce)
{
    model.setOnSent([this] {
        ++sentCalls;
        model.setPhase(Phase::idle);
    });
    model.setMessage("thanks");
    sendAndAnswer();
    EXPECT_EQ(model.phase(), Phase::sent);
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(1'199ms);
    testing::drainMainLoop();
    EXPECT_EQ(model.phase(), Phase::sent);
    EXPECT_EQ(sentCalls, 0);
    model.send();
    testing::drainMainLoop();
    EXPECT_EQ(script.calls.size(), 1u) << "no send while the success shows";

    clock.advance(1ms);
    testing::drainMainLoop();
    EXPECT_EQ(sentCalls, 1);
    EXPECT_EQ(model.phase(), Phase::idle);
    clock.advance(10s);
    testing::drainMainLoop();
    EXPECT_EQ(sentCalls, 1);
}

TEST_F(FeedbackModelTest, OnSentIsReadWhenTheDelayEnds)
{
    model.setMessage("thanks");
    sendAndAnswer();
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    model.setOnSent([this] { ++sentCalls; });
    clock.advance(1'200ms);
    testing::drainMainLoop();
    EXPECT_EQ(sentCalls, 1);
}

TEST_F(FeedbackModelTest, AFailureCanBeSentAgain)
{
    model.setOnSent([this] { ++sentCalls; });
    model.setMessage("retry me");
    script.answer = false;
    sendAndAnswer();
    EXPECT_EQ(model.phase(), Phase::failed);
    EXPECT_TRUE(model.canSend());
    EXPECT_EQ(model.message(), "retry me");
    EXPECT_EQ(clock.sleeperCount(), 0u);

    script.answer = true;
    sendAndAnswer();
    EXPECT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(model.phase(), Phase::sent);
    clock.advance(1'200ms);
    testing::drainMainLoop();
    EXPECT_EQ(sentCalls, 1);
}

TEST_F(FeedbackModelTest, WithoutOnSentASuccessStaysSent)
{
    model.setMessage("thanks");
    sendAndAnswer();
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    clock.advance(1'200ms);
    testing::drainMainLoop();
    clock.advance(1h);
    testing::drainMainLoop();
    EXPECT_EQ(model.phase(), Phase::sent);
    EXPECT_FALSE(model.canSend());
}

TEST_F(FeedbackModelTest, ASenderThatThrowsIsAFailure)
{
    FeedbackModel throwing(
        [](std::string, std::string, std::optional<std::string>) -> Async<bool> {
            throw std::runtime_error("no network");
            co_return true;
        },
        1'200'000'000, clock);
    throwing.setMessage("x");
    throwing.send();
    testing::pumpUntil([&] { return throwing.phase() != Phase::sending; });
    EXPECT_EQ(throwing.phase(), Phase::failed);
}

TEST_F(FeedbackModelTest, EachFieldAnnouncesItsChange)
{
    QSignalSpy kind(&model, &FeedbackModel::kindIndexChanged);
    QSignalSpy message(&model, &FeedbackModel::messageChanged);
    QSignalSpy email(&model, &FeedbackModel::emailChanged);
    QSignalSpy phase(&model, &FeedbackModel::phaseChanged);
    model.setKindIndex(1);
    model.setMessage("m");
    model.setEmail("e");
    model.setPhase(Phase::failed);
    EXPECT_EQ(kind.count(), 1);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(email.count(), 1);
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(model.kindIndex(), 1);
}

} // namespace
} // namespace tessary
