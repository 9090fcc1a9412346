#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Appearance/GioAppearance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <gio/gio.h>
#include <vector>

namespace tessary::platform {
namespace {

bool hasSchema(const char* id)
{
    GSettingsSchema* schema
        = g_settings_schema_source_lookup(g_settings_schema_source_get_default(), id, TRUE);
    if (schema) {
        g_settings_schema_unref(schema);
    }
    return schema != nullptr;
}

// Settings in memory only, so these tests neither read nor change the user's desktop.
class GioAppearanceInMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("GSETTINGS_BACKEND", "memory", 1); }

    void SetUp() override
    {
        if (!hasSchema(GioAppearance::interfaceSchema)) {
            GTEST_SKIP() << "the desktop interface schema is not installed";
        }
        settings = g_settings_new(GioAppearance::interfaceSchema);
        g_settings_set_boolean(settings, "enable-animations", TRUE);
    }

    void TearDown() override
    {
        if (settings) {
            g_object_unref(settings);
        }
    }

    // Lets GLib deliver the change notifications that are due.
    static void deliver()
    {
        while (g_main_context_iteration(nullptr, FALSE)) { }
    }

    GSettings* settings = nullptr;
};

TEST_F(GioAppearanceInMemory, ReduceMotionIsTheInverseOfEnableAnimations)
{
    GioAppearance appearance;
    ASSERT_TRUE(appearance.isConnected());
    EXPECT_FALSE(appearance.reduceMotion());

    std::vector<bool> changes;
    QObject::connect(
        &appearance, &Appearance::reduceMotionChanged, [&](bool reduce) { changes.push_back(reduce); });
    g_settings_set_boolean(settings, "enable-animations", FALSE);
    deliver();
    EXPECT_TRUE(appearance.reduceMotion());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.at(0), true);

    g_settings_set_boolean(settings, "enable-animations", TRUE);
    deliver();
    EXPECT_FALSE(appearance.reduceMotion());
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(GioAppearanceInMemory, StartsFromTheCurrentValue)
{
    g_settings_set_boolean(settings, "enable-animations", FALSE);
    GioAppearance appearance;
    EXPECT_TRUE(appearance.reduceMotion());
}

TEST_F(GioAppearanceInMemory, OtherKeysSignalNothing)
{
    GioAppearance appearance;
    std::vector<bool> changes;
    QObject::connect(
        &appearance, &Appearance::reduceMotionChanged, [&](bool reduce) { changes.push_back(reduce); });
    g_settings_set_boolean(settings, "clock-show-seconds", TRUE);
    deliver();
    g_settings_reset(settings, "clock-show-seconds");
    deliver();
    EXPECT_EQ(changes.size(), 0u);
}

TEST(GioAppearanceWithoutSchema, NeverReducesMotion)
{
    GioAppearance appearance("org.tessary.test.absent-schema");
    EXPECT_FALSE(appearance.isConnected());
    EXPECT_FALSE(appearance.reduceMotion());
}

TEST(GioAppearanceWithoutSchema, ASchemaWithoutTheKeyNeverReducesMotion)
{
    if (!hasSchema("org.gnome.desktop.background")) {
        GTEST_SKIP() << "the desktop background schema is not installed";
    }
    GioAppearance appearance("org.gnome.desktop.background");
    EXPECT_FALSE(appearance.isConnected());
    EXPECT_FALSE(appearance.reduceMotion());
}

TEST(FakeAppearanceChange, SignalsOnlyRealChanges)
{
    FakeAppearance appearance;
    std::vector<bool> changes;
    QObject::connect(
        &appearance, &Appearance::reduceMotionChanged, [&](bool reduce) { changes.push_back(reduce); });
    appearance.setReduceMotion(false);
    appearance.setReduceMotion(true);
    appearance.setReduceMotion(true);
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_EQ(changes.size(), 1u);
}

} // namespace
} // namespace tessary::platform
