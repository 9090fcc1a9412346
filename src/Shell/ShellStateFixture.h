#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessary::testing {

// An application state on memory settings and a manual clock, with the preview command table, and the
// setup window's status beside it.
class ShellStateFixture : public ::testing::Test {
protected:
    ShellStateFixture()
        : state(std::make_unique<AppState>(
            defaults, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder()))
    {
    }

    void TearDown() override
    {
        state.reset();
        drainMainLoop();
    }

    MemorySettingsStore defaults;
    ManualClock clock;
    TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    OnboardingStatus onboarding;
    std::unique_ptr<AppState> state;
};

} // namespace tessary::testing
