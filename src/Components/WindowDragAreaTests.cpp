#include "Components/WindowDragArea.h"
#include "Platform/Workspace/FakeWindowActivation.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessary {
namespace {

// A shown drag area whose cancels go to a fake window manager.
class WindowDragAreaTest : public ::testing::Test {
protected:
    WindowDragAreaTest()
    {
        WindowDragArea::useWindowManager(&windowManager);
        area.resize(200, 100);
        area.show();
    }
    ~WindowDragAreaTest() override { WindowDragArea::useWindowManager(nullptr); }

    std::uint32_t window() const { return static_cast<std::uint32_t>(area.windowHandle()->winId()); }

    platform::FakeWindowActivation windowManager;
    WindowDragArea area;
};

TEST_F(WindowDragAreaTest, AReleaseAfterItsOwnLeftPressCancelsTheMove)
{
    struct Case {
        const char* name;
        // "press"/"release" of the left button, "right" for a right click.
        std::vector<std::string> steps;
        int cancels;
    };
    const std::vector<Case> cases {
        { "a quick click", { "press", "release" }, 1 },
        { "two clicks", { "press", "release", "press", "release" }, 2 },
        { "a release without a press of its own", { "release" }, 0 },
        { "a right click", { "right" }, 0 },
    };
    const QPoint inside(40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windowManager.cancelledMoves.clear();
        for (const auto& step : c.steps) {
            if (step == "press") {
                QTest::mousePress(&area, Qt::LeftButton, {}, inside);
            } else if (step == "release") {
                QTest::mouseRelease(&area, Qt::LeftButton, {}, inside);
            } else {
                QTest::mouseClick(&area, Qt::RightButton, {}, inside);
            }
        }
        EXPECT_EQ(windowManager.cancelledMoves, std::vector<std::uint32_t>(c.cancels, window()));
    }
}

} // namespace
} // namespace tessary
