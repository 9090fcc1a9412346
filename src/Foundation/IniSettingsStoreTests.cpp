#include "Foundation/AtomicFile.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Logger.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class IniSettingsStoreTests : public ::testing::Test {
protected:
    fs::path file() const { return folder_ / "defaults.ini"; }
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::vector<fs::path> damagedCopies() const
    {
        std::vector<fs::path> result;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("defaults.ini.damaged-")) {
                result.push_back(entry.path());
            }
        }
        return result;
    }

    testing::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

TEST_F(IniSettingsStoreTests, EveryTypeRoundTripsThroughTheFile)
{
    {
        IniSettingsStore store(file());
        store.set("wm.flag", true);
        store.set("wm.count", std::int64_t(-42));
        store.set("wm.level", 0.25);
        store.set("wm.wholeDouble", 3.0);
        store.set("wm.name", "Grüße \"quoted\" = and\nnew line");
        store.set("wm.list", std::vector<std::string> { "a", "", "c=d" });
        store.set("wm.blob", Bytes { 0, 1, 2, 255 });
        store.set("completedOnboarding", false);
    }
    IniSettingsStore reread(file());
    EXPECT_EQ(reread.boolean("wm.flag"), true);
    EXPECT_EQ(reread.integer("wm.count"), -42);
    EXPECT_EQ(reread.real("wm.level"), 0.25);
    EXPECT_EQ(reread.real("wm.wholeDouble"), 3.0);
    EXPECT_FALSE(reread.integer("wm.wholeDouble")) << "a double keeps its type";
    EXPECT_EQ(reread.string("wm.name"), "Grüße \"quoted\" = and\nnew line");
    EXPECT_EQ(reread.stringArray("wm.list"), (std::vector<std::string> { "a", "", "c=d" }));
    EXPECT_EQ(reread.bytes("wm.blob"), (Bytes { 0, 1, 2, 255 }));
    EXPECT_EQ(reread.boolean("completedOnboarding"), false);
    EXPECT_EQ(reread.keys().size(), 8u);
}

TEST_F(IniSettingsStoreTests, WrongTypeReadsAsAbsentButIntegerReadsAsDouble)
{
    IniSettingsStore store(file());
    store.set("wm.pushToTalkKey", std::int64_t(7));
    EXPECT_FALSE(store.string("wm.pushToTalkKey"));
    EXPECT_FALSE(store.boolean("wm.pushToTalkKey"));
    EXPECT_EQ(store.real("wm.pushToTalkKey"), 7.0);
    EXPECT_TRUE(store.contains("wm.pushToTalkKey"));
}

TEST_F(IniSettingsStoreTests, RemoveAndRemoveAllReachTheFile)
{
    {
        IniSettingsStore store(file());
        store.set("a", 1);
        store.set("b", 2);
        store.remove("a");
    }
    {
        IniSettingsStore store(file());
        EXPECT_FALSE(store.contains("a"));
        EXPECT_EQ(store.integer("b"), 2);
        store.removeAll();
    }
    EXPECT_TRUE(IniSettingsStore(file()).keys().empty());
}

TEST_F(IniSettingsStoreTests, MissingFileReadsAsEmpty)
{
    IniSettingsStore store(file());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_FALSE(fs::exists(file())) << "reading must not create the file";
}

TEST_F(IniSettingsStoreTests, DamagedFileIsKeptAsideAndReadsAsEmpty)
{
    const std::vector<std::string> damaged = {
        "[defaults]\nwm.a=true\nthis line has no equals sign\n",
        "[defaults]\nwm.a=not json\n",
        "[other]\nwm.a=true\n",
        "wm.a=true\n",
        "[defaults]\nwm.a=[1,2]\n",
        "[defaults]\nwm.a={\"base64\":\"***\"}\n",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        writeFile(text);
        ScopedLogCapture log;
        {
            IniSettingsStore store(file());
            EXPECT_TRUE(store.keys().empty());
            EXPECT_EQ(log->count("settings: damaged file kept aside", LogLevel::error), 1u);
        }
        auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(AtomicFile::read(copies.front()), text) << "the damaged file must be kept byte for byte";
        fs::remove(copies.front());
    }
}

TEST_F(IniSettingsStoreTests, WriteAfterDamageDoesNotTouchTheKeptCopy)
{
    writeFile("garbage\n");
    IniSettingsStore store(file());
    store.set("wm.a", true);
    auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::read(copies.front()), "garbage\n");
    EXPECT_EQ(IniSettingsStore(file()).boolean("wm.a"), true);
}

TEST_F(IniSettingsStoreTests, BatchWritesOnceAtTheEnd)
{
    IniSettingsStore store(file());
    {
        SettingsStore::Batch batch(store);
        store.set("wm.a", 1);
        store.set("wm.b", 2);
        EXPECT_FALSE(fs::exists(file())) << "nothing is written inside a batch";
    }
    IniSettingsStore reread(file());
    EXPECT_EQ(reread.integer("wm.a"), 1);
    EXPECT_EQ(reread.integer("wm.b"), 2);
}

TEST_F(IniSettingsStoreTests, UnstorableKeysAreRefused)
{
    IniSettingsStore store(file());
    for (const char* key : { "", "a=b", "a\nb", "[section" }) {
        EXPECT_THROW(store.set(key, true), std::invalid_argument) << key;
    }
}

} // namespace
} // namespace tessary
