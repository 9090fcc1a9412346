#include "Platform/Autostart/AutostartError.h"
#include "Platform/Autostart/FakeAutostart.h"
#include "Shell/LoginItemManager.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using platform::FakeAutostart;
using platform::LoginItemState;

struct LoginItemFixture : ::testing::Test {
    std::shared_ptr<FakeAutostart> autostart = std::make_shared<FakeAutostart>();
    LoginItemManager manager { autostart };

    LoginItemState set(bool enabled)
    {
        return testing::runOnMain(
            [&]() -> Async<LoginItemState> { co_return co_await manager.worker().set(enabled); });
    }
};

TEST_F(LoginItemFixture, SetChangesOnlyWhatDiffers)
{
    struct Case {
        const char* name;
        LoginItemState before;
        bool wanted;
        LoginItemState stateAfterRegister;
        int registers;
        int unregisters;
        LoginItemState result;
    };
    const std::vector<Case> cases = {
        { "on while enabled", LoginItemState::enabled, true, LoginItemState::enabled, 0, 0,
            LoginItemState::enabled },
        { "on while off", LoginItemState::notRegistered, true, LoginItemState::enabled, 1, 0,
            LoginItemState::enabled },
        { "on needing approval", LoginItemState::notRegistered, true, LoginItemState::requiresApproval, 1, 0,
            LoginItemState::requiresApproval },
        { "on while awaiting approval", LoginItemState::requiresApproval, true,
            LoginItemState::requiresApproval, 1, 0, LoginItemState::requiresApproval },
        { "on over another entry", LoginItemState::notFound, true, LoginItemState::enabled, 1, 0,
            LoginItemState::enabled },
        { "off while off", LoginItemState::notRegistered, false, LoginItemState::enabled, 0, 0,
            LoginItemState::notRegistered },
        { "off while enabled", LoginItemState::enabled, false, LoginItemState::enabled, 0, 1,
            LoginItemState::notRegistered },
        { "off while awaiting approval", LoginItemState::requiresApproval, false, LoginItemState::enabled, 0,
            1, LoginItemState::notRegistered },
        { "off over another entry", LoginItemState::notFound, false, LoginItemState::enabled, 0, 1,
            LoginItemState::notRegistered },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        *autostart = FakeAutostart();
        autostart->state = testCase.before;
        autostart->stateAfterRegister = testCase.stateAfterRegister;
        EXPECT_EQ(set(testCase.wanted), testCase.result);
        EXPECT_EQ(autostart->registerCalls, testCase.registers);
        EXPECT_EQ(autostart->unregisterCalls, testCase.unregisters);
    }
}

TEST_F(LoginItemFixture, AFailedChangeIsThrownUnchanged)
{
    autostart->failure = "The entry could not be written.";
    try {
        set(true);
        FAIL() << "no error";
    } catch (const platform::AutostartError& error) {
        EXPECT_STREQ(error.what(), "The entry could not be written.");
    }
    autostart->state = LoginItemState::enabled;
    EXPECT_THROW(set(false), platform::AutostartError);
}

TEST_F(LoginItemFixture, StatusIsTrueOnlyWhenEnabled)
{
    for (auto state : { LoginItemState::enabled, LoginItemState::requiresApproval,
             LoginItemState::notRegistered, LoginItemState::notFound }) {
        autostart->state = state;
        EXPECT_EQ(testing::runOnMain([&]() -> Async<bool> { co_return co_await manager.statusAsync(); }),
            state == LoginItemState::enabled);
        EXPECT_EQ(
            testing::runOnMain([&]() -> Async<LoginItemState> { co_return co_await manager.stateAsync(); }),
            state);
    }
}

} // namespace
} // namespace tessary
