#pragma once

#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessary::testing {

// A test suite whose cases share one private desktop, started before the first case and stopped after the
// last.
template <TestDesktop::Services services = TestDesktop::Services::display>
class DesktopSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop = std::make_unique<TestDesktop>(services); }
    static void TearDownTestSuite() { desktop.reset(); }

    static inline std::unique_ptr<TestDesktop> desktop;
};

} // namespace tessary::testing
