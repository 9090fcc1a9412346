#include "Components/FakeFileChooser.h"
#include "Components/KitTestState.h"
#include "Data/DictationEntry.h"
#include "Data/RecordingStamp.h"
#include "Data/StorageID.h"
#include "Foundation/ManualClock.h"
#include "Pages/AudioExtractor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <system_error>

namespace tessary {
namespace {

using namespace std::chrono_literals;

std::string readExtractorFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeExtractorFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class AudioExtractorTest : public ::testing::Test {
protected:
    std::filesystem::path audioFolder() const { return data.path() / "recordings" / "audio"; }

    // A recording named by the stamp of `base + offset`.
    std::filesystem::path stampFile(std::chrono::milliseconds offset, const std::string& extension = ".wav")
    {
        auto file = audioFolder() / (RecordingStamp::format(base + offset) + extension);
        writeExtractorFile(file, "RIFF" + std::to_string(offset.count()));
        return file;
    }

    DictationEntry entryAtBase(std::optional<std::string> storageID = std::nullopt) const
    {
        DictationEntry entry;
        entry.date = base;
        entry.storageID = std::move(storageID);
        return entry;
    }

    std::optional<std::string> toast() const { return appState.state.toast(); }

    testing::TemporaryFolder data { "extractor-data" };
    testing::TemporaryFolder elsewhere { "extractor-out" };
    ManualClock clock;
    testing::KitTestState appState { clock };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, data.path() };
    std::chrono::system_clock::time_point base = std::chrono::system_clock::time_point(1'780'000'000'123ms);
};

TEST_F(AudioExtractorTest, AStorageIdWithoutItsFileFindsNothingEvenBesideANearStamp)
{
    stampFile(1s);
    auto entry = entryAtBase(StorageID::make(base));
    EXPECT_EQ(extractor.wavFile(entry), std::nullopt);
    extractor.extract(entry, appState.state);
    EXPECT_EQ(toast(), "No audio saved for this take");
    EXPECT_TRUE(chooser.saveRequests().empty());
}

TEST_F(AudioExtractorTest, AStorageIdFindsItsOwnFile)
{
    auto id = StorageID::make(base + 1h);
    auto file = audioFolder() / (id + ".wav");
    writeExtractorFile(file, "RIFF");
    EXPECT_EQ(extractor.wavFile(entryAtBase(id)), file);
}

TEST_F(AudioExtractorTest, AnUnusableStorageIdNamesNoFile)
{
    writeExtractorFile(data.path() / "recordings" / "secret.wav", "outside");
    for (const char* id : { "../secret", "a/b", "" }) {
        writeExtractorFile(audioFolder() / (std::string(id) + ".wav"), "x");
        EXPECT_EQ(extractor.wavFile(entryAtBase(std::string(id))), std::nullopt) << id;
    }
}

TEST_F(AudioExtractorTest, TheTimeSearchTakesTheNearestStampWithinFiveSeconds)
{
    struct Case {
        const char* name;
        std::vector<std::chrono::milliseconds> offsets;
        std::optional<std::chrono::milliseconds> expected;
    };
    const std::vector<Case> cases {
        { "nearest of two", { -4s, 2s }, 2s },
        { "exactly five seconds", { 5s }, 5s },
        { "just past five seconds", { 5001ms }, std::nullopt },
        { "before the take", { -5001ms, -5s }, -5s },
        { "none", {}, std::nullopt },
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(audioFolder());
        std::map<std::int64_t, std::filesystem::path> files;
        for (auto offset : c.offsets) {
            files[offset.count()] = stampFile(offset);
        }
        auto found = extractor.wavFile(entryAtBase());
        if (c.expected) {
            EXPECT_EQ(found, files[c.expected->count()]) << c.name;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.name;
        }
    }
}

TEST_F(AudioExtractorTest, TheTimeSearchReadsAnyCaseExtensionAndOnlyBareStamps)
{
    auto upper = stampFile(3s, ".WAV");
    EXPECT_EQ(extractor.wavFile(entryAtBase()), upper);

    std::filesystem::remove(upper);
    writeExtractorFile(audioFolder() / (StorageID::make(base) + ".wav"), "RIFF");
    stampFile(0s, ".json");
    writeExtractorFile(audioFolder() / ("." + RecordingStamp::format(base) + ".wav"), "hidden");
    EXPECT_EQ(extractor.wavFile(entryAtBase()), std::nullopt);
}

TEST_F(AudioExtractorTest, MissingFoldersAreCreatedAndReportNoAudio)
{
    ASSERT_FALSE(std::filesystem::exists(data.path() / "recordings"));
    extractor.extract(entryAtBase(), appState.state);
    EXPECT_TRUE(std::filesystem::is_directory(audioFolder()));
    EXPECT_EQ(toast(), "No audio saved for this take");
}

TEST_F(AudioExtractorTest, SavesAnIdenticalCopyWhereTheUserChose)
{
    auto id = StorageID::make(base);
    auto source = audioFolder() / (id + ".wav");
    writeExtractorFile(source, std::string("RIFF\0\x01\x02wave", 11));
    auto destination = elsewhere / "take.wav";
    chooser.answerPath(destination);

    extractor.extract(entryAtBase(id), appState.state);

    ASSERT_EQ(chooser.saveRequests().size(), 1U);
    const auto& request = chooser.saveRequests().front();
    EXPECT_EQ(request.title, "Extract audio");
    EXPECT_EQ(request.suggestedName, id + ".wav");
    EXPECT_EQ(request.startFolder, data.path());
    EXPECT_TRUE(request.canCreateFolders);
    EXPECT_EQ(request.nameFilters, (std::vector<std::string> { "WAV audio (*.wav *.WAV)" }));
    EXPECT_EQ(readExtractorFile(destination), readExtractorFile(source));
    EXPECT_EQ(readExtractorFile(source), std::string("RIFF\0\x01\x02wave", 11));
    EXPECT_EQ(toast(), "Audio saved");
}

TEST_F(AudioExtractorTest, ReplacesAnExistingDestination)
{
    auto source = stampFile(0s);
    auto destination = elsewhere / "old.wav";
    writeExtractorFile(destination, "an older file that is longer than the recording");
    chooser.answerPath(destination);
    extractor.extract(entryAtBase(), appState.state);
    EXPECT_EQ(readExtractorFile(destination), readExtractorFile(source));
    EXPECT_EQ(toast(), "Audio saved");
}

TEST_F(AudioExtractorTest, CancellingSavesNothingAndSaysNothing)
{
    stampFile(0s);
    chooser.answerCancel();
    extractor.extract(entryAtBase(), appState.state);
    EXPECT_EQ(chooser.saveRequests().size(), 1U);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(AudioExtractorTest, ACopyFailingHalfWayLeavesTheOldDestinationAndNoTemporaryFile)
{
    AudioExtractor failing(chooser, data.path(), [](const auto& from, const auto& to) {
        auto bytes = readExtractorFile(from);
        writeExtractorFile(to, bytes.substr(0, bytes.size() / 2));
        throw std::filesystem::filesystem_error(
            "disk full", from, to, std::make_error_code(std::errc::no_space_on_device));
    });
    stampFile(0s);
    auto destination = elsewhere / "kept.wav";
    writeExtractorFile(destination, "the user's earlier file");
    chooser.answerPath(destination);

    failing.extract(entryAtBase(), appState.state);

    EXPECT_EQ(readExtractorFile(destination), "the user's earlier file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
    EXPECT_EQ(toast(), "Couldn't save the audio");
}

TEST_F(AudioExtractorTest, ADestinationThatCannotBeReplacedFailsAndStays)
{
    stampFile(0s);
    auto destination = elsewhere / "folder.wav";
    std::filesystem::create_directories(destination / "inside");
    chooser.answerPath(destination);
    extractor.extract(entryAtBase(), appState.state);
    EXPECT_TRUE(std::filesystem::is_directory(destination / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
    EXPECT_EQ(toast(), "Couldn't save the audio");
}

TEST_F(AudioExtractorTest, SavingOverTheRecordingItselfKeepsIt)
{
    auto source = stampFile(0s);
    auto before = readExtractorFile(source);
    chooser.answerPath(source);
    extractor.extract(entryAtBase(), appState.state);
    EXPECT_EQ(readExtractorFile(source), before);
    EXPECT_EQ(toast(), "Audio saved");
}

} // namespace
} // namespace tessary
