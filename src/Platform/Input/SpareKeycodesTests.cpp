#include "Platform/Input/SpareKeycodes.h"

#include <gmock/gmock.h>

namespace tessary::platform {
namespace {

using Assignment = SpareKeycodes::Assignment;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::UnorderedElementsAre;

TEST(SpareKeycodesTest, KeepsAKeysymOnItsKeycode)
{
    SpareKeycodes spare({ 93, 97 });
    EXPECT_THAT(spare.assign(0xfc), Optional(Assignment { 93, true }));
    EXPECT_THAT(spare.assign(0xdf), Optional(Assignment { 97, true }));
    EXPECT_THAT(spare.assign(0xfc), Optional(Assignment { 93, false }));
    EXPECT_THAT(spare.assign(0xdf), Optional(Assignment { 97, false }));
}

TEST(SpareKeycodesTest, MapsTheKeycodeUsedLongestAgoWhenAllAreTaken)
{
    SpareKeycodes spare({ 93, 97, 103 });
    spare.assign(1);
    spare.assign(2);
    spare.assign(3);
    spare.assign(1); // 2 is now the one used longest ago
    EXPECT_THAT(spare.assign(4), Optional(Assignment { 97, true }));
    EXPECT_THAT(spare.assign(2), Optional(Assignment { 103, true }));
    EXPECT_THAT(spare.assign(1), Optional(Assignment { 93, false }));
}

TEST(SpareKeycodesTest, ReportsOnlyTheKeycodesItMapped)
{
    SpareKeycodes spare({ 93, 97, 103 });
    EXPECT_THAT(spare.mappedKeycodes(), IsEmpty());
    spare.assign(7);
    spare.assign(8);
    EXPECT_THAT(spare.mappedKeycodes(), UnorderedElementsAre(93, 97));
}

TEST(SpareKeycodesTest, WithoutSpareKeycodesNothingIsAssigned)
{
    SpareKeycodes spare({});
    EXPECT_EQ(spare.assign(0xfc), std::nullopt);
    EXPECT_THAT(spare.mappedKeycodes(), ElementsAre());
}

} // namespace
} // namespace tessary::platform
