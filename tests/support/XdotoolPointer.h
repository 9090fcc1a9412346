#pragma once

#include "support/MainLoop.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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

// Presses the first button at `from`, moves to `to` in steps and lets go there.
inline void dragPointer(QPoint from, QPoint to)
{
    movePointerTo(from);
    runXdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    settleAfterXdotool();
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        movePointerTo(from + (to - from) * step / steps);
    }
    runXdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    settleAfterXdotool();
}

} // namespace tessary::testing
