#include "Data/LittleEndianBytes.h"
#include "Data/RecordingLayout.h"
#include "Data/RecordingStamp.h"
#include "Data/RecordingStore.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::u16At;
using testing::u32At;

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Time = system_clock::time_point;

const std::string idA = "2026-03-05_14-07-09-250-6f1c2a9e-0b7d-4c3e-9a51-2d4e8f6b1c03";
const std::string idB = "2026-03-05_14-08-00-000-0d8e4b1a-3c2f-4e5d-8a7b-9c0d1e2f3a4b";

std::string readFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void writeFile(const fs::path& file, const std::string& content, std::optional<Time> modified = std::nullopt)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    if (modified) {
        fs::last_write_time(file, file_clock::from_sys(*modified));
    }
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::string> linesOf(const std::string& content)
{
    std::vector<std::string> lines;
    std::istringstream stream(content);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

DictationRecord take(
    Time at, std::optional<std::string> storageID, const std::string& transcript = "meet at noon")
{
    DictationRecord record;
    record.timestamp = at;
    record.storageID = std::move(storageID);
    record.durationSec = 1.5;
    record.appBundleID = "org.gnome.TextEditor";
    record.appName = "Text Editor";
    record.windowTitle = "Personal";
    record.mode = "personal";
    record.style = "casual";
    record.cleanup = "medium";
    record.detectedLanguage = "en";
    record.polishPath = "modelRan";
    record.tier = "qwen4b";
    record.raw = transcript;
    record.polished = transcript + ".";
    return record;
}

DictationEntry row(
    Time date, std::optional<std::string> storageID, std::optional<std::string> source = std::nullopt)
{
    DictationEntry entry;
    entry.date = date;
    entry.storageID = std::move(storageID);
    entry.source = std::move(source);
    return entry;
}

class RecordingStoreTest : public ::testing::Test {
protected:
    RecordingStoreTest()
    {
        // Files the store writes carry the real time; the clock stands at the same second.
        clock.setWallTime(floor<seconds>(system_clock::now()));
    }

    Time now() const { return clock.wallNow(); }

    void drain()
    {
        testing::runOnMain([this]() -> Async<void> { co_await store->prepareForTermination(); });
    }

    void record(const DictationRecord& record, std::vector<float> samples, bool saveAudio,
        RecordingRetention retention = RecordingRetention::forever())
    {
        store->record(record, std::move(samples), saveAudio, retention);
        drain();
    }

    bool erase(const DictationEntry& entry)
    {
        return testing::runOnMain([this, entry]() -> Async<bool> {
            auto erased = co_await store->eraseArtifacts(entry);
            co_return erased;
        });
    }

    bool eraseEverything()
    {
        return testing::runOnMain([this]() -> Async<bool> {
            auto erased = co_await store->eraseEverything();
            co_return erased;
        });
    }

    std::vector<std::string> ledgerLines() const { return linesOf(readFile(layout.ledger)); }

    std::vector<std::optional<std::string>> ledgerStorageIDs() const
    {
        std::vector<std::optional<std::string>> ids;
        for (const auto& line : ledgerLines()) {
            auto record = DictationRecord::decode(line);
            ids.push_back(record ? record->storageID : std::optional<std::string>("<undecodable>"));
        }
        return ids;
    }

    // A complete pair and a ledger line of a take recorded earlier, with the files' times set back.
    void plantPair(const std::string& base, Time modified)
    {
        writeFile(layout.wavFile(base), "RIFF", modified);
        writeFile(layout.metaFile(base), "{}", modified);
    }

    testing::TemporaryFolder folder;
    ManualClock clock;
    RecordingLayout layout { folder.path() };
    int saveFailures = 0;
    std::unique_ptr<RecordingStore> store
        = std::make_unique<RecordingStore>(clock, folder.path(), [this] { ++saveFailures; });
};

TEST_F(RecordingStoreTest, ThreeTakesOneWithoutAudioWriteExactWavsRedactedMetaFilesAndOneLedgerLineEach)
{
    auto first = take(now(), idA, "call the dentist");
    auto second = take(now() + seconds(40), idB, "buy oat milk");
    auto third = take(now() + seconds(90), "../escape", "the launch code is 0000");
    record(first, { 0.5F, -0.5F, 1.0F, 0.25F }, true);
    record(second, { 0.1F, 0.2F }, false);
    record(third, { -1.0F, 0.0F }, true);

    auto stamp = RecordingStamp::format(third.timestamp);
    EXPECT_EQ(namesIn(layout.audio), (std::set<std::string> { idA + ".wav", stamp + ".wav" }));
    EXPECT_EQ(namesIn(layout.meta), (std::set<std::string> { idA + ".json", stamp + ".json" }));
    EXPECT_EQ(namesIn(layout.recordings), (std::set<std::string> { "audio", "meta", "activity.jsonl" }));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string> { "recordings" }));

    auto wav = readFile(layout.wavFile(idA));
    ASSERT_EQ(wav.size(), 52u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32At(wav, 4), 44u);
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(wav.substr(12, 4), "fmt ");
    EXPECT_EQ(u32At(wav, 16), 16u);
    EXPECT_EQ(u16At(wav, 20), 1u);
    EXPECT_EQ(u16At(wav, 22), 1u);
    EXPECT_EQ(u32At(wav, 24), 16000u);
    EXPECT_EQ(u32At(wav, 28), 32000u);
    EXPECT_EQ(u16At(wav, 32), 2u);
    EXPECT_EQ(u16At(wav, 34), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32At(wav, 40), 8u);
    EXPECT_EQ(wav.substr(44), std::string("\xff\x3f\x01\xc0\xff\x7f\xff\x1f", 8));
    EXPECT_EQ(readFile(layout.wavFile(stamp)).substr(40), std::string("\x04\x00\x00\x00\x01\x80\x00\x00", 8));

    for (const auto& [base, source] : { std::pair { idA, first }, std::pair { stamp, third } }) {
        auto text = readFile(layout.metaFile(base));
        EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(source.raw)));
        EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Personal")));
        auto expected = source.redacted();
        expected.storageID = base;
        expected.wavFile = "audio/" + base + ".wav";
        EXPECT_EQ(DictationRecord::decode(text), expected) << text;
        EXPECT_EQ(text, expected.prettyJSON());
    }

    auto lines = ledgerLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(readFile(layout.ledger).back(), '\n');
    for (const auto& line : lines) {
        for (const auto& secret : { first.raw, second.raw, third.raw, std::string("Personal") }) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(secret)));
        }
    }
    auto secondOnDisk = second.redacted();
    EXPECT_EQ(lines[1], secondOnDisk.lineJSON());
    EXPECT_FALSE(nlohmann::json::parse(lines[1]).contains("wavFile"));
    EXPECT_EQ(DictationRecord::decode(lines[0])->wavFile, "audio/" + idA + ".wav");
    EXPECT_EQ(DictationRecord::decode(lines[2])->storageID, stamp);
    EXPECT_EQ(saveFailures, 0);
}

TEST_F(RecordingStoreTest, TakesWithoutAUsableStorageIDAreFiledUnderTheirStamp)
{
    int offset = 0;
    for (std::optional<std::string> id :
        { std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("a.b"),
            std::optional<std::string>("a b"), std::optional<std::string>("x/y") }) {
        auto at = now() + seconds(10 * offset++);
        record(take(at, id), { 0.0F }, true);
        auto stamp = RecordingStamp::format(at);
        EXPECT_TRUE(fs::exists(layout.wavFile(stamp))) << id.value_or("<none>");
        EXPECT_EQ(DictationRecord::decode(readFile(layout.metaFile(stamp)))->storageID, stamp);
        EXPECT_EQ(DictationRecord::decode(ledgerLines().back())->storageID, stamp);
    }
    EXPECT_EQ(namesIn(layout.audio).size(), 5u);
}

TEST_F(RecordingStoreTest, ANewLedgerLineAlwaysStartsALineOfItsOwn)
{
    writeFile(layout.ledger, "{\"cut\":");
    record(take(now(), idA), {}, false);
    EXPECT_THAT(ledgerLines(), ElementsAre("{\"cut\":", take(now(), idA).redacted().lineJSON()));

    writeFile(layout.ledger, "");
    record(take(now(), idB), {}, false);
    EXPECT_EQ(readFile(layout.ledger), take(now(), idB).redacted().lineJSON() + "\n");
}

TEST_F(RecordingStoreTest, AFailedMetaWriteLeavesNoWavAndALedgerLineWithoutIt)
{
    fs::create_directories(layout.metaFile(idA) / "blocker");
    record(take(now(), idA), { 0.5F }, true);
    EXPECT_FALSE(fs::exists(layout.wavFile(idA)));
    auto line = DictationRecord::decode(ledgerLines().at(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->wavFile, std::nullopt);
    EXPECT_EQ(line->storageID, idA);
}

TEST_F(RecordingStoreTest, AFailedLedgerAppendIsLoggedAndReportedOnTheMainThread)
{
    ScopedLogCapture logs;
    fs::create_directories(layout.ledger);
    record(take(now(), idA), { 0.5F }, true);
    testing::pumpUntil([&] { return saveFailures == 1; });
    EXPECT_EQ(logs->count("ledger: could not open activity.jsonl for writing", LogLevel::error), 1u);
    EXPECT_TRUE(fs::exists(layout.wavFile(idA)));
}

TEST_F(RecordingStoreTest, TheTakeLogLineKeepsTheTargetPrivateAndTheTextsOut)
{
    ScopedLogCapture logs;
    auto dictation = take(now(), idA, "my bank pin");
    dictation.loadMs = 12.9;
    dictation.generateMs = 340.2;
    dictation.transcribeMs = -0.5;
    store->record(dictation, {}, false, RecordingRetention::forever());
    drain();
    EXPECT_THAT(logs->messages(),
        ::testing::Contains(
            "dictation app=<private> bundle=<private> mode=personal style=casual cleanup=medium "
            "polishOn=false modelRan=false path=modelRan tier=qwen4b cold=false loadMs=12 "
            "genMs=340 sttMs=0 dur=<private>s"));
}

class RecordingRetentionPassTest : public RecordingStoreTest { };

TEST_F(RecordingRetentionPassTest, OneWeekPrunesExactlyTheOldFilesAndTheHalfPairs)
{
    auto cutoff = now() - days(7);
    plantPair("old", cutoff - days(1));
    plantPair("second-older", cutoff - seconds(1));
    plantPair("at-cutoff", cutoff);
    plantPair("recent", now() - days(2));
    writeFile(layout.wavFile("lonely"), "RIFF", now() - days(1));
    writeFile(layout.metaFile("orphan"), "{}", now() - days(1));
    writeFile(layout.audio / "aged.WAV", "RIFF", cutoff - days(3));
    writeFile(layout.metaFile("aged"), "{}", now() - days(1));
    writeFile(layout.audio / "shout.WAV", "RIFF", now() - days(1));
    writeFile(layout.metaFile("shout"), "{}", now() - days(1));
    writeFile(layout.audio / "notes.txt", "keep", cutoff - days(30));
    plantPair(".hidden", cutoff - days(30));
    writeFile(layout.ledger,
        take(cutoff - seconds(1), "old").redacted().lineJSON() + "\nnot a record\n\n"
            + take(cutoff, "at-cutoff").redacted().lineJSON() + "\n");

    record(take(now(), idA), { 0.25F }, true, RecordingRetention::weeks(1));

    EXPECT_EQ(namesIn(layout.audio),
        (std::set<std::string> {
            "at-cutoff.wav", "recent.wav", "shout.WAV", "notes.txt", ".hidden.wav", idA + ".wav" }));
    EXPECT_EQ(namesIn(layout.meta),
        (std::set<std::string> { "at-cutoff.json", "recent.json", ".hidden.json", idA + ".json" }));
    EXPECT_THAT(ledgerLines(),
        ElementsAre("not a record", take(cutoff, "at-cutoff").redacted().lineJSON(),
            DictationRecord::decode(ledgerLines().back())->lineJSON()));
    EXPECT_EQ(DictationRecord::decode(ledgerLines().back())->storageID, idA);
}

TEST_F(RecordingRetentionPassTest, AfterATakeTheLedgerIsPrunedAtMostOnceADay)
{
    auto oldLine = [&] { return take(now() - days(8), "old").redacted().lineJSON(); };
    record(take(now(), idA), {}, false, RecordingRetention::weeks(1));
    writeFile(layout.ledger, oldLine() + "\n" + readFile(layout.ledger));

    clock.advance(hours(23));
    record(take(now(), idB), {}, false, RecordingRetention::weeks(1));
    EXPECT_THAT(ledgerStorageIDs(), ElementsAre("old", idA, idB));

    clock.advance(hours(1));
    record(take(now(), "third"), {}, false, RecordingRetention::weeks(1));
    EXPECT_THAT(ledgerStorageIDs(), ElementsAre(idA, idB, "third"));

    writeFile(layout.ledger, oldLine() + "\n" + readFile(layout.ledger));
    store->applyRetentionNow(RecordingRetention::weeks(1));
    drain();
    EXPECT_THAT(ledgerStorageIDs(), ElementsAre(idA, idB, "third"));
}

TEST_F(RecordingRetentionPassTest, ForeverPrunesNothingByAgeButTheTakeStillChecksPairs)
{
    plantPair("ancient", now() - days(3000));
    writeFile(layout.wavFile("lonely"), "RIFF");
    writeFile(layout.ledger, take(now() - days(3000), "ancient").redacted().lineJSON() + "\n");

    store->applyRetentionNow(RecordingRetention::forever());
    drain();
    EXPECT_TRUE(fs::exists(layout.wavFile("lonely")));

    record(take(now(), idA), { 0.0F }, true, RecordingRetention::forever());
    EXPECT_EQ(namesIn(layout.audio), (std::set<std::string> { "ancient.wav", idA + ".wav" }));
    EXPECT_EQ(namesIn(layout.meta), (std::set<std::string> { "ancient.json", idA + ".json" }));
    EXPECT_THAT(ledgerStorageIDs(), ElementsAre("ancient", idA));
}

TEST_F(RecordingRetentionPassTest, ANewWindowAppliesAtOnceAndProtectsNothing)
{
    plantPair("two-weeks", now() - days(14));
    plantPair("recent", now() - days(1));
    writeFile(layout.metaFile("orphan"), "{}");
    store->applyRetentionNow(RecordingRetention::weeks(1));
    drain();
    EXPECT_EQ(namesIn(layout.audio), (std::set<std::string> { "recent.wav" }));
    EXPECT_EQ(namesIn(layout.meta), (std::set<std::string> { "recent.json" }));
}

TEST_F(RecordingRetentionPassTest, TheLaunchPassRedactsOldDiagnosticsOnceThenPrunes)
{
    auto legacy = take(now() - days(1), idA, "my old secret");
    legacy.textRedacted.reset();
    writeFile(layout.ledger, legacy.lineJSON() + "\n{garbage\n");
    writeFile(layout.metaFile(idA), legacy.prettyJSON(), now() - days(1));
    writeFile(layout.wavFile(idA), "RIFF", now() - days(1));
    auto untouched = take(now() - days(1), idB, "");
    untouched.polished.clear();
    writeFile(layout.metaFile(idB), untouched.prettyJSON(), now() - days(1));
    writeFile(layout.wavFile(idB), "RIFF", now() - days(1));
    plantPair("expired", now() - days(40));

    store->pruneOnceThisLaunch(RecordingRetention::months(1));
    drain();
    EXPECT_THAT(ledgerLines(), ElementsAre(legacy.redacted().lineJSON()));
    EXPECT_EQ(readFile(layout.metaFile(idA)), legacy.redacted().prettyJSON());
    EXPECT_EQ(readFile(layout.metaFile(idB)), untouched.prettyJSON());
    EXPECT_FALSE(fs::exists(layout.wavFile("expired")));

    plantPair("expired", now() - days(40));
    writeFile(layout.ledger, legacy.lineJSON() + "\n");
    store->pruneOnceThisLaunch(RecordingRetention::weeks(1));
    drain();
    EXPECT_TRUE(fs::exists(layout.wavFile("expired")));
    EXPECT_THAT(ledgerLines(), ElementsAre(legacy.lineJSON()));
}

class RecordingEraseTest : public RecordingStoreTest { };

TEST_F(RecordingEraseTest, ARowWithAStorageIDErasesItsPairAndLedgerLinesOnly)
{
    record(take(now(), idA), { 0.1F }, true);
    record(take(now() + seconds(1), idB), { 0.2F }, true);
    auto before = readFile(layout.ledger);
    writeFile(layout.ledger, before + "not json\n");

    EXPECT_TRUE(erase(row(now(), idA)));
    EXPECT_EQ(namesIn(layout.audio), (std::set<std::string> { idB + ".wav" }));
    EXPECT_EQ(namesIn(layout.meta), (std::set<std::string> { idB + ".json" }));
    EXPECT_THAT(ledgerStorageIDs(), ElementsAre(idB, "<undecodable>"));

    auto rest = readFile(layout.ledger);
    EXPECT_TRUE(erase(row(now(), idA)));
    EXPECT_EQ(readFile(layout.ledger), rest);
}

TEST_F(RecordingEraseTest, AnUnusableStorageIDFailsAndTouchesNothing)
{
    record(take(now(), idA), { 0.1F }, true);
    auto ledger = readFile(layout.ledger);
    for (const char* id : { "", "../recordings", "a b", "x.wav" }) {
        EXPECT_FALSE(erase(row(now(), std::string(id)))) << id;
    }
    EXPECT_TRUE(fs::exists(layout.wavFile(idA)));
    EXPECT_EQ(readFile(layout.ledger), ledger);
}

TEST_F(RecordingEraseTest, ADictationSurvivesTheErasureOfASelectionPolishFiveSecondsLater)
{
    auto dictated = now();
    record(take(dictated, idA), { 0.1F, 0.2F }, true);
    auto ledger = readFile(layout.ledger);

    EXPECT_TRUE(erase(row(dictated + seconds(3), std::nullopt, "selection")));
    EXPECT_TRUE(erase(row(dictated + seconds(5), std::nullopt, "selection")));

    EXPECT_TRUE(fs::exists(layout.wavFile(idA)));
    EXPECT_TRUE(fs::exists(layout.metaFile(idA)));
    EXPECT_EQ(readFile(layout.ledger), ledger);
}

TEST_F(RecordingEraseTest, ARowWithoutAStorageIDErasesOnlyLegacyArtifactsNearItsDate)
{
    auto date = now();
    record(take(date + seconds(2), idA), { 0.1F }, true);
    auto near = RecordingStamp::format(date + seconds(5));
    auto far = RecordingStamp::format(date - seconds(6));
    auto touchedNearby = RecordingStamp::format(date - days(2));
    plantPair(near, date - days(1));
    plantPair(far, date - days(1));
    plantPair(touchedNearby, date + seconds(4));
    auto legacyLine = take(date - seconds(5), std::nullopt).redacted();
    auto stampLine = take(date + seconds(1), near).redacted();
    auto farLine = take(date + seconds(6), std::nullopt).redacted();
    writeFile(layout.ledger,
        legacyLine.lineJSON() + "\n" + readFile(layout.ledger) + stampLine.lineJSON() + "\n"
            + farLine.lineJSON() + "\n");

    EXPECT_TRUE(erase(row(date, std::nullopt)));

    EXPECT_EQ(namesIn(layout.audio), (std::set<std::string> { idA + ".wav", far + ".wav" }));
    EXPECT_EQ(namesIn(layout.meta), (std::set<std::string> { idA + ".json", far + ".json" }));
    EXPECT_THAT(ledgerLines(),
        ElementsAre(DictationRecord::decode(ledgerLines()[0])->lineJSON(), farLine.lineJSON()));
    EXPECT_EQ(DictationRecord::decode(ledgerLines()[0])->storageID, idA);
}

TEST_F(RecordingEraseTest, EraseEverythingRemovesTheRecordingsFolder)
{
    EXPECT_TRUE(eraseEverything());
    record(take(now(), idA), { 0.1F }, true);
    writeFile(layout.recordings / "stray.txt", "x");
    EXPECT_TRUE(eraseEverything());
    EXPECT_FALSE(fs::exists(layout.recordings));
    EXPECT_TRUE(fs::exists(folder.path()));
}

TEST_F(RecordingStoreTest, FolderGettersCreateTheirFolders)
{
    EXPECT_EQ(store->audioDirectory(), layout.audio);
    EXPECT_TRUE(fs::is_directory(layout.audio));
    EXPECT_EQ(store->recordingsDirectory(), layout.recordings);
    EXPECT_EQ(RecordingStore::ensure(folder / "a" / "b"), folder / "a" / "b");
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
}

} // namespace
} // namespace tessary
