#pragma once

#include "Foundation/Clock.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"

#include <QPointer>

namespace tessary {

// Calls the widget's refresh() every `interval` of `clock` on the main thread, until the widget is gone or
// the returned task is cancelled. The clock must outlive the task.
template <typename Widget> Task<void> refreshEvery(Widget* widget, Clock& clock, Clock::Duration interval)
{
    return spawn(
        mainExecutor(), [self = QPointer<Widget>(widget), clock = &clock, interval]() -> Async<void> {
            while (self) {
                co_await clock->sleepFor(interval);
                if (!self) {
                    co_return;
                }
                self->refresh();
            }
        });
}

} // namespace tessary
