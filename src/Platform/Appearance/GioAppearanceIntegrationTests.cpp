#include "Platform/Appearance/GioAppearance.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace tessary::platform {
namespace {

// The settings live in a keyfile in a private configuration folder, changed from outside by the gsettings
// tool as a desktop's settings panel would.
class GioAppearanceKeyfile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<tessary::testing::TemporaryFolder>("tessary-appearance");
        ::setenv("XDG_CONFIG_HOME", folder->path().c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    }

    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        if (QProcess::execute("gsettings", { "list-keys", GioAppearance::interfaceSchema }) != 0) {
            GTEST_SKIP() << "gsettings or the desktop interface schema is missing";
        }
        ASSERT_EQ(gsettings("set", "true"), 0);
    }

    static int gsettings(const char* verb, const char* value)
    {
        return QProcess::execute(
            "gsettings", { verb, GioAppearance::interfaceSchema, "enable-animations", value });
    }

    static inline std::unique_ptr<tessary::testing::TemporaryFolder> folder;
};

TEST_F(GioAppearanceKeyfile, FollowsTheSettingChangedByAnotherProcess)
{
    GioAppearance appearance;
    ASSERT_TRUE(appearance.isConnected());
    EXPECT_FALSE(appearance.reduceMotion());
    std::vector<bool> changes;
    QObject::connect(
        &appearance, &Appearance::reduceMotionChanged, [&](bool reduce) { changes.push_back(reduce); });

    ASSERT_EQ(gsettings("set", "false"), 0);
    ASSERT_TRUE(testing::pumpUntil([&] { return changes.size() == 1u; }));
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_TRUE(changes.at(0));
    std::ifstream keyfile(folder->path() / "glib-2.0/settings/keyfile");
    EXPECT_TRUE(keyfile.good());

    ASSERT_EQ(gsettings("set", "true"), 0);
    ASSERT_TRUE(testing::pumpUntil([&] { return changes.size() == 2u; }));
    EXPECT_FALSE(appearance.reduceMotion());
}

} // namespace
} // namespace tessary::platform
