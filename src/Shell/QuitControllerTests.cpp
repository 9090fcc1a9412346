#include "Platform/Session/FakeSystemSession.h"
#include "Shell/QuitController.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace tessary {
namespace {

using Answer = TerminationJoin::Answer;

class QuitControllerTest : public ::testing::Test {
protected:
    Answer answer = Answer::terminateLater;
    int requests = 0;
    int quits = 0;
    QuitController controller { [this] {
                                   ++requests;
                                   return answer;
                               },
        [this] { ++quits; } };
};

TEST_F(QuitControllerTest, QuitsAtOnceOnTerminateNowAndOtherwiseOnlyOnTheOneReply)
{
    controller.requestQuit();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(quits, 0);
    controller.terminate();
    controller.terminate();
    EXPECT_EQ(quits, 1);

    QuitController early([] { return Answer::terminateNow; }, [this] { ++quits; });
    early.requestQuit();
    EXPECT_EQ(quits, 2);
}

TEST_F(QuitControllerTest, TheMachinesShutdownAsksTheJoinAndOtherSessionEventsDoNot)
{
    platform::FakeSystemSession session;
    controller.watchShutdown(session);
    for (auto event : { platform::SessionEvent::willSleep, platform::SessionEvent::screenLocked,
             platform::SessionEvent::sessionResigned }) {
        session.send(event);
    }
    EXPECT_EQ(requests, 0);
    session.send(platform::SessionEvent::shutdownRequested);
    EXPECT_EQ(requests, 1);
}

TEST_F(QuitControllerTest, OneControllerAtATimeHandlesTheSignals)
{
    controller.handleTerminationSignals();
    {
        QuitController second([] { return Answer::terminateNow; }, [] {});
        EXPECT_THROW(second.handleTerminationSignals(), std::logic_error);
    }
    // The refused one left the first one's handling in place: a signal still reaches it.
    ::raise(SIGHUP);
    EXPECT_TRUE(testing::pumpUntil([&] { return requests == 1; }));
}

} // namespace
} // namespace tessary
