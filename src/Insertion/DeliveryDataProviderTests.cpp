#include "Foundation/ManualClock.h"
#include "Insertion/DeliveryDataProvider.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;

TEST(DeliveryDataProviderTests, OnlyTheTargetsOwnReadsCountButEveryoneGetsTheText)
{
    ManualClock clock;
    DeliveryDataProvider provider("hello", 4242, clock);
    EXPECT_EQ(provider.provide({ 10, 999 }), "hello");
    EXPECT_EQ(provider.provide({ 11, std::nullopt }), "hello");
    EXPECT_EQ(provider.readAt(), std::nullopt)
        << "a clipboard manager or an unknown process is not the target";

    EXPECT_EQ(provider.provide({ 12, 4242 }), "hello");
    const auto firstRead = clock.now();
    EXPECT_EQ(provider.readAt(), firstRead);
    clock.advance(300ms);
    provider.provide({ 13, 4242 });
    EXPECT_EQ(provider.readAt(), firstRead + 300ms) << "every read of the target overwrites the time";
    EXPECT_EQ(provider.unnamedReadAt(), std::nullopt) << "unnamed reads are timed only once asked to";
}

TEST(DeliveryDataProviderTests, UnnamedReadsAreTimedApartOnceTheShortcutIsPosted)
{
    ManualClock clock;
    DeliveryDataProvider provider("hello", 4242, clock);
    EXPECT_EQ(provider.provide({ 0, std::nullopt }), "hello") << "a clipboard manager reading at once";
    provider.timeUnnamedReads();
    EXPECT_EQ(provider.unnamedReadAt(), std::nullopt) << "a read before the shortcut is not the paste";

    clock.advance(200ms);
    provider.provide({ 0, 1 });
    EXPECT_EQ(provider.unnamedReadAt(), std::nullopt) << "the application's own read names itself";
    clock.advance(600ms);
    EXPECT_EQ(provider.provide({ 0, std::nullopt }), "hello");
    EXPECT_EQ(provider.unnamedReadAt(), clock.now());
    EXPECT_EQ(provider.readAt(), std::nullopt) << "an unnamed read is never the target's";
}

} // namespace
} // namespace tessary
