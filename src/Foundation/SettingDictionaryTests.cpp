#include "Foundation/AtomicFile.h"
#include "Foundation/IniSettingsStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessary {
namespace {

class SettingDictionaryTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder_ / "defaults.ini"; }

    testing::TemporaryFolder folder_;
};

TEST_F(SettingDictionaryTest, RoundTripsEveryEntryTypeThroughTheFile)
{
    SettingDictionary written { { "Mail", std::string("Formal") }, { "count", std::int64_t(3) },
        { "ratio", 0.25 }, { "on", true }, { "base64", std::string("AAAA") } };
    {
        IniSettingsStore store(file());
        store.set("wm.categoryStyles", written);
    }
    IniSettingsStore reread(file());
    EXPECT_EQ(reread.dictionary("wm.categoryStyles"), written);
    EXPECT_FALSE(reread.bytes("wm.categoryStyles"));
}

TEST_F(SettingDictionaryTest, ReadsAsAbsentUnderAnotherType)
{
    IniSettingsStore store(file());
    store.set("wm.categoryStyles", "Mail");
    EXPECT_FALSE(store.dictionary("wm.categoryStyles"));
    store.set("wm.categoryStyles", SettingDictionary {});
    EXPECT_EQ(store.dictionary("wm.categoryStyles"), SettingDictionary {});
    EXPECT_FALSE(store.string("wm.categoryStyles"));
}

TEST_F(SettingDictionaryTest, ANestedValueMakesTheFileDamaged)
{
    AtomicFile::write(file(), "[defaults]\nwm.categoryStyles={\"dictionary\":{\"Mail\":[\"Formal\"]}}\n");
    IniSettingsStore store(file());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

} // namespace
} // namespace tessary
