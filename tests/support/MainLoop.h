#pragma once

#include "Foundation/Task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tessary::testing {

// Pumps the Qt main loop until `done` holds. The guard only keeps a broken test from hanging forever.
inline bool pumpUntil(
    const std::function<bool()>& done, std::chrono::seconds guard = std::chrono::seconds(30))
{
    auto deadline = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "main loop did not reach the expected state";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs every main-loop job that is ready now.
inline void drainMainLoop()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Runs work as a main-thread task and pumps the loop until it is done; returns its value or rethrows.
template <typename Work> auto runOnMain(Work work)
{
    auto task = spawn(mainExecutor(), std::move(work));
    pumpUntil([&] { return task.isFinished(); });
    return task.get();
}

} // namespace tessary::testing
