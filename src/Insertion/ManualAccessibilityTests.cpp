#include "Insertion/InsertionTestDesktop.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

using ManualAccessibilityTest = testing::InsertionTestDesktop;

TEST_F(ManualAccessibilityTest, AsksEachChromiumProcessOnce)
{
    accessibility.acceptsManualAccessibility = false;
    verifier.enableTextAccessibility(10, true);
    verifier.enableTextAccessibility(10, true);
    verifier.enableTextAccessibility(11, false);
    verifier.enableTextAccessibility(12, true);
    EXPECT_THAT(accessibility.manualAccessibilityRequests, ::testing::ElementsAre(10, 12));
}

} // namespace
} // namespace tessary
