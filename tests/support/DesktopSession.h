#pragma once

#include "support/TestDesktop.h"

namespace tessary::testing {

// The private desktop that the desktop test main started before the program's QApplication: openbox, a
// session bus and the accessibility bus on an X server with two 1280 × 1024 monitors side by side (the
// left one primary). It lives as long as the program.
TestDesktop& desktopSession();

} // namespace tessary::testing
