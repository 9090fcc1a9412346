#pragma once

#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tessary::testing {

// Runs xdotool on the test desktop and returns what it printed; a failing run fails the test.
inline std::string runXdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    EXPECT_TRUE(pumpUntil([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed().toStdString();
}

// A round trip of an outside client, then the events that follow it.
inline void settleAfterXdotool()
{
    runXdotool({ QStringLiteral("getmouselocation") });
    drainMainLoop();
}

inline void movePointerTo(QPoint global)
{
    runXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) });
    settleAfterXdotool();
}

// Counts the button presses the application receives while it lives.
class PressCounter final : public QObject {
public:
    PressCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

// Presses the first button at `from`, moves to `to` in steps and lets go there. The pointer moves on only
// once the press has reached this application (or a few seconds passed, for another client's window): a
// window move the press starts takes the pointer's position at that moment as its origin.
inline void dragPointer(QPoint from, QPoint to)
{
    movePointerTo(from);
    PressCounter pressed;
    runXdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    pumpUntil([&] { return pressed.presses > 0; }, std::chrono::seconds(5));
    settleAfterXdotool();
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        movePointerTo(from + (to - from) * step / steps);
    }
    runXdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    settleAfterXdotool();
}

} // namespace tessary::testing
