#include "Delivery/ModelPaths.h"
#include "Delivery/TierManifest.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"
#include "support/TemporaryFolder.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tessary {
namespace {

namespace fs = std::filesystem;

// A data home of its own, so the model root lies inside the test's folder.
class TierManifestTest : public ::testing::Test {
protected:
    TierManifestTest() { ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1); }

    fs::path llm() const { return folder.path() / "data" / "wordmere" / "models" / "llm"; }
    fs::path manifestFile() const { return llm() / "manifest.json"; }

    // A new ".versions/<tier>-<UUID>" folder on disk, by its manifest name.
    std::string makeVersionFolder(const std::string& tier)
    {
        auto name
            = ".versions/" + tier + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        fs::create_directories(llm() / name);
        AtomicFile::write(llm() / name / "config.json", "{}");
        return name;
    }

    void upsert(const std::string& tier, const std::string& version, std::optional<std::string> folder)
    {
        TierManifest::upsert(tier, "Name", version, "About", folder, manifestFile(), llm());
    }

    TierManifest saved() const
    {
        auto manifest = TierManifest::load(manifestFile());
        EXPECT_TRUE(manifest.has_value());
        return manifest.value_or(TierManifest {});
    }

    testing::TemporaryFolder folder;
};

ManifestTier tier(std::string folder, std::string version)
{
    ManifestTier entry;
    entry.displayName = "Name";
    entry.folder = std::move(folder);
    entry.version = std::move(version);
    return entry;
}

TEST(TierManifestFormat, WritesSortedPrettyJSONWithoutEmptyOptionals)
{
    TierManifest manifest;
    manifest.schema = 1;
    manifest.defaultTier = "qwen4b";
    ManifestTier full { "D1 Azu", ".versions/qwen4b-3F2504E0-4F89-41D3-9A0C-0305E82C3301", "1.2",
        "Fine-tuned", ".versions/qwen4b-9A0C0305-E82C-4F89-41D3-3F2504E04F89", "1.1", 0.5, true, "v2" };
    ManifestTier plain { "N1 Flash", "qwen2b", "0.9", "", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt };
    manifest.tiers = { { "qwen4b", full }, { "qwen2b", plain } };
    const std::string golden = R"({
  "defaultTier": "qwen4b",
  "schema": 1,
  "tiers": {
    "qwen2b": {
      "blurb": "",
      "displayName": "N1 Flash",
      "folder": "qwen2b",
      "version": "0.9"
    },
    "qwen4b": {
      "blurb": "Fine-tuned",
      "contract": "v2",
      "displayName": "D1 Azu",
      "folder": ".versions/qwen4b-3F2504E0-4F89-41D3-9A0C-0305E82C3301",
      "previousFolder": ".versions/qwen4b-9A0C0305-E82C-4F89-41D3-3F2504E04F89",
      "previousVersion": "1.1",
      "pure": true,
      "pythonWF51F1": 0.5,
      "version": "1.2"
    }
  }
}
)";
    EXPECT_EQ(manifest.encode(), golden);
    EXPECT_EQ(TierManifest::decode(golden), manifest);
}

TEST(TierManifestFormat, AnyFaultFailsTheWholeFile)
{
    auto withTier = [](const std::string& entry) {
        return R"({"schema":1,"defaultTier":"qwen4b","tiers":{"a":{"displayName":"A","folder":"a","version":"1",
            "blurb":"b"},"qwen4b":)"
            + entry + "}}";
    };
    const std::string required = R"("displayName":"D","folder":"f","version":"1","blurb":"")";
    const std::pair<const char*, std::string> cases[] = {
        { "not JSON", "{\"schema\": 1," },
        { "top level an array", "[]" },
        { "top level a string", "\"manifest\"" },
        { "schema missing", R"({"defaultTier":"qwen4b","tiers":{}})" },
        { "schema null", R"({"schema":null,"defaultTier":"qwen4b","tiers":{}})" },
        { "schema a string", R"({"schema":"1","defaultTier":"qwen4b","tiers":{}})" },
        { "defaultTier missing", R"({"schema":1,"tiers":{}})" },
        { "tiers missing", R"({"schema":1,"defaultTier":"qwen4b"})" },
        { "tiers an array", R"({"schema":1,"defaultTier":"qwen4b","tiers":[]})" },
        { "a tier not an object", withTier("\"qwen4b\"") },
        { "blurb missing", withTier(R"({"displayName":"D","folder":"f","version":"1"})") },
        { "displayName null", withTier(R"({"displayName":null,"folder":"f","version":"1","blurb":""})") },
        { "version a number", withTier(R"({"displayName":"D","folder":"f","version":1,"blurb":""})") },
        { "previousFolder a number", withTier("{" + required + R"(,"previousFolder":3})") },
        { "previousVersion an array", withTier("{" + required + R"(,"previousVersion":[]})") },
        { "pure a string", withTier("{" + required + R"(,"pure":"yes"})") },
        { "pythonWF51F1 a Boolean", withTier("{" + required + R"(,"pythonWF51F1":true})") },
        { "contract an object", withTier("{" + required + R"(,"contract":{}})") },
    };
    for (const auto& [name, text] : cases) {
        EXPECT_ANY_THROW(TierManifest::decode(text)) << name;
    }
    auto nulls = TierManifest::decode(withTier("{" + required
        + R"(,"previousFolder":null,"previousVersion":null,"pythonWF51F1":null,"pure":null,"contract":null})"));
    EXPECT_EQ(nulls.tiers.at("qwen4b"), (ManifestTier { "D", "f", "1", "" }))
        << "null optionals read as none";
}

TEST_F(TierManifestTest, ThreeVersionsKeepOneRollbackAndDeleteTheOldest)
{
    auto a = makeVersionFolder("qwen4b");
    auto b = makeVersionFolder("qwen4b");
    auto c = makeVersionFolder("qwen4b");
    upsert("qwen4b", "A", a);
    EXPECT_EQ(saved().tiers.at("qwen4b").previousFolder, std::nullopt);
    upsert("qwen4b", "B", b);
    upsert("qwen4b", "C", c);
    auto entry = saved().tiers.at("qwen4b");
    EXPECT_EQ(entry.folder, c);
    EXPECT_EQ(entry.version, "C");
    EXPECT_EQ(entry.previousFolder, b);
    EXPECT_EQ(entry.previousVersion, "B");
    EXPECT_EQ(entry.pure, true);
    EXPECT_EQ(entry.blurb, "About");
    EXPECT_EQ(saved().defaultTier, "qwen4b");
    EXPECT_FALSE(fs::exists(llm() / a));
    EXPECT_TRUE(fs::exists(llm() / b));
    EXPECT_TRUE(fs::exists(llm() / c));
}

TEST_F(TierManifestTest, RegisteringTheSameFolderAgainKeepsTheRollback)
{
    auto a = makeVersionFolder("qwen4b");
    auto b = makeVersionFolder("qwen4b");
    upsert("qwen4b", "A", a);
    upsert("qwen4b", "B", b);
    upsert("qwen4b", "B2", b);
    auto entry = saved().tiers.at("qwen4b");
    EXPECT_EQ(entry.version, "B2");
    EXPECT_EQ(entry.previousFolder, a);
    EXPECT_EQ(entry.previousVersion, "A");
    EXPECT_TRUE(fs::exists(llm() / a)) << "the rollback folder is still named";
}

TEST_F(TierManifestTest, AListedTierThatIsNotOfferedIsNeverPruned)
{
    auto a = makeVersionFolder("qwen2b");
    upsert("qwen2b", "A", a);
    upsert("qwen2b", "B", makeVersionFolder("qwen2b"));
    upsert("qwen2b", "C", makeVersionFolder("qwen2b"));
    EXPECT_TRUE(fs::exists(llm() / a));
}

TEST_F(TierManifestTest, WithoutAFolderTheTierIdNamesItAndNothingIsPruned)
{
    auto a = makeVersionFolder("qwen4b");
    upsert("qwen4b", "A", a);
    upsert("qwen4b", "B", makeVersionFolder("qwen4b"));
    upsert("qwen4b", "C", std::nullopt);
    auto entry = saved().tiers.at("qwen4b");
    EXPECT_EQ(entry.folder, "qwen4b");
    EXPECT_TRUE(fs::exists(llm() / a));
}

TEST_F(TierManifestTest, RollbackFoldersThatAreNotPlainlyOursStay)
{
    auto uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
    auto outside = folder / "outside";
    fs::create_directories(outside);
    struct Case {
        std::string name;
        std::string folder;
        std::function<void(const fs::path&)> make;
        bool namedElsewhere;
    };
    auto directory = [](const fs::path& path) { fs::create_directories(path); };
    const Case cases[] = {
        { "a symbolic link", ".versions/qwen4b-" + uuid(),
            [&](const fs::path& path) {
                fs::create_directories(path.parent_path());
                fs::create_directory_symlink(outside, path);
            },
            false },
        { "outside .versions", "old/qwen4b-" + uuid(), directory, false },
        { "nested in .versions", ".versions/x/qwen4b-" + uuid(), directory, false },
        { "not a UUID", ".versions/qwen4b-not-a-uuid", directory, false },
        { "another tier's name", ".versions/qwen2b-" + uuid(), directory, false },
        { "still named by another tier", ".versions/qwen4b-" + uuid(), directory, true },
    };
    for (const auto& c : cases) {
        fs::remove_all(llm());
        c.make(llm() / c.folder);
        TierManifest manifest;
        manifest.defaultTier = "qwen4b";
        auto current = makeVersionFolder("qwen4b");
        auto entry = tier(current, "B");
        entry.previousFolder = c.folder;
        manifest.tiers["qwen4b"] = entry;
        if (c.namedElsewhere) {
            auto other = tier("custom", "1");
            other.previousFolder = c.folder;
            manifest.tiers["custom"] = other;
        }
        manifest.save(manifestFile());
        upsert("qwen4b", "C", makeVersionFolder("qwen4b"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(llm() / c.folder))) << c.name;
        EXPECT_TRUE(fs::exists(outside)) << c.name;
        EXPECT_EQ(saved().tiers.at("qwen4b").previousFolder, current) << c.name;
    }
}

TEST_F(TierManifestTest, UpsertKeepsTheSchemaReadAndSetsTheDefaultTier)
{
    TierManifest manifest;
    manifest.schema = 2;
    manifest.defaultTier = "qwen2b";
    manifest.tiers["qwen2b"] = tier("qwen2b", "1");
    manifest.save(manifestFile());
    upsert("qwen4b", "1", std::nullopt);
    auto after = saved();
    EXPECT_EQ(after.schema, 2);
    EXPECT_EQ(after.defaultTier, "qwen4b");
    EXPECT_EQ(after.tiers.size(), 2u);
}

TEST_F(TierManifestTest, AnUndecodableFileIsCopiedAsideBeforeItIsReplaced)
{
    ScopedLogCapture logs;
    fs::create_directories(llm());
    const std::string damaged
        = R"({"schema":3,"defaultTier":"qwen4b","tiers":{"qwen2b":{"displayName":"N","folder":"qwen2b","version":"1"}}})";
    AtomicFile::write(manifestFile(), damaged);
    upsert("qwen4b", "1", std::nullopt);
    auto after = saved();
    EXPECT_EQ(after.schema, 1);
    EXPECT_EQ(after.tiers.size(), 1u);
    EXPECT_TRUE(after.tiers.contains("qwen4b"));
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(llm())) {
        if (entry.path().filename().string().starts_with("manifest.json.corrupt-")) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::read(copies[0]), damaged);
    EXPECT_EQ(logs->count("tier manifest: manifest.json does not read"), 1u);
}

TEST_F(TierManifestTest, AFileThatCannotBeCopiedAsideIsNotReplaced)
{
    fs::create_directories(manifestFile() / "inside");
    EXPECT_ANY_THROW(upsert("qwen4b", "1", std::nullopt));
    EXPECT_TRUE(fs::is_directory(manifestFile() / "inside"));
}

TEST_F(TierManifestTest, DirectoryCreatesTheModelFoldersOnlyForAnEntry)
{
    TierManifest manifest;
    manifest.tiers["qwen4b"] = tier(".versions/qwen4b-x", "1");
    EXPECT_EQ(manifest.directory("qwen2b"), std::nullopt);
    EXPECT_FALSE(fs::exists(llm()));
    EXPECT_EQ(manifest.directory("qwen4b"), llm() / ".versions/qwen4b-x");
    EXPECT_TRUE(fs::is_directory(llm()));
    EXPECT_FALSE(fs::exists(llm() / ".versions")) << "the tier folder itself is not made";
}

TEST_F(TierManifestTest, DeployedNeedsConfigPromptsForCatalogueTiersAndTopLevelWeights)
{
    const std::string prompts = R"({"general":"g","casual":"c","formal":"f"})";
    struct Case {
        std::string name;
        std::string tier;
        bool config;
        std::optional<std::string> prompts;
        std::string weights; // a path in the tier folder
        bool deployed;
    };
    const Case cases[] = {
        { "complete", "qwen4b", true, prompts, "model.safetensors", true },
        { "no config.json", "qwen4b", false, prompts, "model.safetensors", false },
        { "empty formal prompt", "qwen4b", true, R"({"general":"g","casual":"c","formal":""})",
            "model.safetensors", false },
        { "no formal prompt", "qwen2b", true, R"({"general":"g","casual":"c"})", "model.safetensors", false },
        { "a prompt not a string", "qwen4b", true, R"({"general":"g","casual":"c","formal":"f","n":1})",
            "model.safetensors", false },
        { "prompts not JSON", "qwen4b", true, "general", "model.safetensors", false },
        { "no prompts file", "qwen4b", true, std::nullopt, "model.safetensors", false },
        { "weights only in a subfolder", "qwen4b", true, prompts, "sub/model.safetensors", false },
        { "no weights", "qwen4b", true, prompts, "model.bin", false },
        { "other tier without prompts", "custom", true, std::nullopt, "a.safetensors", true },
        { "other tier without weights", "custom", true, std::nullopt, "a.bin", false },
    };
    for (const auto& c : cases) {
        fs::remove_all(llm());
        auto name = makeVersionFolder(c.tier);
        auto tierFolder = llm() / name;
        if (!c.config) {
            fs::remove(tierFolder / "config.json");
        }
        if (c.prompts) {
            AtomicFile::write(tierFolder / "system-prompts.json", *c.prompts);
        }
        fs::create_directories((tierFolder / c.weights).parent_path());
        AtomicFile::write(tierFolder / c.weights, "w");
        TierManifest manifest;
        manifest.tiers[c.tier] = tier(name, "1");
        EXPECT_EQ(manifest.isDeployed(c.tier), c.deployed) << c.name;
        EXPECT_FALSE(manifest.isDeployed("absent")) << c.name;
    }
}

} // namespace
} // namespace tessary
