#pragma once

#include "support/AccessibilityTestApp.h"
#include "support/TestDesktop.h"

namespace tessary::testing {

// One desktop with the accessibility services and the test application for the whole test program,
// started by the first test that asks and stopped at exit: libatspi connects to one accessibility bus per
// process, so every test of a program must use the same one.
struct AccessibilityTestDesktop {
    TestDesktop desktop { TestDesktop::Services::accessibility };
    AccessibilityTestApp app { desktop };

    static AccessibilityTestDesktop& shared()
    {
        static AccessibilityTestDesktop instance;
        return instance;
    }
};

} // namespace tessary::testing
