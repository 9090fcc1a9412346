#pragma once

#include "Components/KitTestState.h"
#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Foundation/ManualClock.h"
#include "Maker/UpdateController.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"

#include <QApplication>

#include <chrono>
#include <memory>

namespace tessary::testing {

// A shown main window on the offscreen platform: its root view over a test state, timed by a manual clock.
class MainWindowStage {
public:
    explicit MainWindowStage(QSize size = { 980, 700 })
    {
        root = std::make_unique<RootView>(ticker, test.state, updates, clock, pages);
        root->resize(size);
        root->show();
        root->activateWindow();
        QApplication::setActiveWindow(root.get());
        drainMainLoop();
    }

    ~MainWindowStage()
    {
        root.reset();
        drainMainLoop();
    }

    AppState& state() { return test.state; }

    // The frame loop starts its wait on the main loop, so the loop runs before and after the clock moves.
    void advance(double seconds)
    {
        drainMainLoop();
        clock.advance(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds)));
        drainMainLoop();
    }

    void settle() { advance(5); }

    ManualClock clock;
    FrameTicker ticker { clock };
    KitTestState test { clock };
    UpdateController updates;
    PageFactory pages;
    std::unique_ptr<RootView> root;
};

} // namespace tessary::testing
