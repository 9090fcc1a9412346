#include "Onboarding/OnboardingWindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessary {
namespace {

using Screen = OnboardingWindowPlacement::Screen;

struct PlacementCase {
    const char* name;
    std::vector<Screen> screens;
    std::size_t primary;
    QPoint pointer;
    QSize window;
    std::optional<QPoint> origin;
};

TEST(OnboardingWindowPlacement, CentresOnThePointersScreenClampedIntoItsWorkArea)
{
    // Two side-by-side screens; the second has a 30-pixel panel at its top.
    const std::vector<Screen> pair {
        { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040) },
        { QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994) },
    };
    const std::vector<PlacementCase> cases {
        { "pointer on the first", pair, 0, QPoint(100, 100), QSize(640, 600), QPoint(640, 220) },
        { "pointer on the second", pair, 0, QPoint(2500, 500), QSize(640, 600), QPoint(2240, 227) },
        { "pointer off every screen: primary", pair, 1, QPoint(-500, -500), QSize(640, 600),
            QPoint(2240, 227) },
        { "larger than the screen: top-left of the work area", pair, 0, QPoint(2000, 10), QSize(1600, 1200),
            QPoint(1920, 30) },
        { "no screen at all", {}, 0, QPoint(0, 0), QSize(640, 600), std::nullopt },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(
            OnboardingWindowPlacement::origin(entry.screens, entry.primary, entry.pointer, entry.window),
            entry.origin);
    }
}

} // namespace
} // namespace tessary
