#include "Data/RecordingLayout.h"
#include "Delivery/LLMResumeDataStore.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/Paths.h"
#include "Speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace tessary {
namespace {

void makeBundle(const std::filesystem::path& folder)
{
    for (auto name :
        { "Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" }) {
        std::filesystem::create_directories(folder / name);
    }
    AtomicFile::write(folder / "parakeet_vocab.json", "{}");
}

TEST(ModelPaths, TheReviewRootMustLieInTheDataHomeOfAFastBuild)
{
    testing::SpeechTestFolder folder;
    auto data = folder.root() / "data";
    struct Case {
        bool fastBuild;
        std::string root;
        bool used;
    };
    const Case cases[] = {
        { true, (data / "review").string(), true },
        { false, (data / "review").string(), false },
        { true, "", false },
        { true, data.string(), false },
        { true, (data / ".." / "elsewhere").string(), false },
        { true, "/tmp/review", false },
        { true, "review", false },
    };
    for (const auto& c : cases) {
        BuildInfo build;
        build.TSFastBuild = c.fastBuild;
        build.TSReviewModelRoot = c.root;
        EXPECT_EQ(ModelPaths::reviewModelRoot(build).has_value(), c.used) << c.root;
        EXPECT_EQ(ModelPaths::root(build), c.used ? std::filesystem::path(c.root) : folder.modelsRoot())
            << c.root;
        EXPECT_EQ(std::filesystem::exists(folder.modelsRoot()), !c.used) << c.root;
        std::filesystem::remove_all(folder.modelsRoot());
    }
}

TEST(ModelPaths, TheLanguageModelFolderLiesInTheModelRootAndIsCreated)
{
    testing::SpeechTestFolder folder;
    BuildInfo build;
    EXPECT_EQ(ModelPaths::llmRoot(build), folder.modelsRoot() / "llm");
    EXPECT_TRUE(std::filesystem::is_directory(folder.modelsRoot() / "llm"));
    EXPECT_EQ(ModelPaths::appSupport(), folder.root() / "data" / "wordmere");
}

// A first run in a new data home: every folder the application makes is private; store files are 0600.
TEST(ModelPaths, FoldersMadeOnAFirstRunAreOnlyTheUsers)
{
    testing::SpeechTestFolder folder;
    std::filesystem::create_directories(folder.root() / "data");
    ::chmod((folder.root() / "data").c_str(), 0755);
    BuildInfo build;
    ModelPaths::llmRoot(build);
    ModelPaths::ensureDirectory(ModelPaths::root(build) / "gguf-parakeet");
    RecordingLayout layout(ModelPaths::appSupport());
    RecordingLayout::ensure(layout.audio);
    AtomicFile::write(ModelPaths::appSupport() / "history" / "sessions.json", "[]");
    LLMResumeDataStore resume { Paths::secondDataDirectory() / "LLMResumeData" };
    resume.save({ "tier", "1", "aa", "key" }, "resume");

    auto mode = [](const std::filesystem::path& path) {
        struct stat status { };
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    auto data = folder.root() / "data";
    EXPECT_EQ(mode(data), 0755u) << "a folder that existed keeps its mode";
    for (const auto& made : { data / "wordmere", folder.modelsRoot(), folder.modelsRoot() / "llm",
             folder.modelsRoot() / "gguf-parakeet", data / "wordmere" / "recordings",
             data / "wordmere" / "recordings" / "audio", data / "wordmere" / "history",
             Paths::secondDataDirectory(), Paths::secondDataDirectory() / "LLMResumeData" }) {
        EXPECT_EQ(mode(made), 0700u) << made;
    }
    EXPECT_EQ(mode(data / "wordmere" / "history" / "sessions.json"), 0600u);
}

TEST(ModelPaths, ABundleNeedsAllFiveEntries)
{
    testing::SpeechTestFolder folder;
    auto bundle = folder.root() / "bundle";
    makeBundle(bundle);
    EXPECT_TRUE(ModelPaths::looksLikeCompleteParakeetBundle(bundle));
    for (auto name : { "parakeet_vocab.json", "JointDecisionv3.mlmodelc" }) {
        auto incomplete = folder.root() / name;
        makeBundle(incomplete);
        std::filesystem::remove_all(incomplete / name);
        EXPECT_FALSE(ModelPaths::looksLikeCompleteParakeetBundle(incomplete)) << name;
    }
}

// Waits, in real time with a guard, for the background deletion of the sweep.
bool eventuallyGone(const std::filesystem::path& folder)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::filesystem::exists(folder)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ModelPaths, TheSweepTidiesTheFormerSpeechModelFolder)
{
    enum class Content { none, incomplete, complete };
    struct Case {
        const char* name;
        Content legacy;
        Content current;
        Content currentAfter;
    };
    const Case cases[] = {
        { "a complete former folder takes the current name", Content::complete, Content::none,
            Content::complete },
        { "a complete former folder replaces an incomplete current one", Content::complete,
            Content::incomplete, Content::complete },
        { "a former folder beside a complete current one is deleted", Content::incomplete, Content::complete,
            Content::complete },
        { "an incomplete former folder is deleted", Content::incomplete, Content::incomplete,
            Content::incomplete },
    };
    for (const auto& c : cases) {
        testing::SpeechTestFolder folder;
        BuildInfo build;
        auto legacy = folder.modelsRoot() / "parakeet-tdt-0.6b-v3-coreml";
        auto current = folder.modelsRoot() / "parakeet-tdt-0.6b-v3";
        auto make = [](const std::filesystem::path& path, Content content) {
            if (content == Content::complete) {
                makeBundle(path);
            } else if (content == Content::incomplete) {
                std::filesystem::create_directories(path / "Encoder.mlmodelc");
                AtomicFile::write(path / "marker", "incomplete");
            }
        };
        make(legacy, c.legacy);
        make(current, c.current);
        ModelPaths::sweepLegacyParakeetSlugFolder(build);
        EXPECT_TRUE(eventuallyGone(legacy)) << c.name;
        EXPECT_EQ(ModelPaths::looksLikeCompleteParakeetBundle(current), c.currentAfter == Content::complete)
            << c.name;
        EXPECT_EQ(std::filesystem::exists(current / "marker"), c.currentAfter == Content::incomplete)
            << c.name;
    }
}

TEST(ModelPaths, TheSweepWithoutAFormerFolderChangesNothing)
{
    testing::SpeechTestFolder folder;
    BuildInfo build;
    auto current = folder.modelsRoot() / "parakeet-tdt-0.6b-v3";
    std::filesystem::create_directories(current / "partial");
    ModelPaths::sweepLegacyParakeetSlugFolder(build);
    EXPECT_TRUE(std::filesystem::exists(current / "partial"));
}

} // namespace
} // namespace tessary
