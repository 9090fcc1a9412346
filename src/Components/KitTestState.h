#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

namespace tessary::testing {

// An application state of one test over in-memory settings, timed by the given clock.
class KitTestState {
public:
    explicit KitTestState(Clock& clock)
        : state(settings_, clock, pasteboard_, storeFiles_.files(), storeFiles_.dataFolder())
    {
    }

    ~KitTestState() { drainMainLoop(); }

private:
    MemorySettingsStore settings_;
    TestStoreFiles storeFiles_;
    FakeGeneralPasteboard pasteboard_;

public:
    AppState state;
};

} // namespace tessary::testing
