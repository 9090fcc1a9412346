#include "Data/WavEncoder.h"
#include "Foundation/AtomicFile.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/RetryAudio.h"
#include "Shell/ServicesTestWorld.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::ServicesTestWorld;

DictationEntry entry(std::string polished, std::optional<std::string> storageID = std::nullopt)
{
    DictationEntry row;
    row.polished = std::move(polished);
    row.raw = row.polished + " raw";
    row.storageID = std::move(storageID);
    row.date = std::chrono::system_clock::time_point(std::chrono::hours(480'000));
    return row;
}

class HistoryCommandsTest : public ::testing::Test {
protected:
    void build()
    {
        actions = LiveEngineActions::make(*world.state, world.makeGraph());
        world.state->setToast(std::nullopt);
    }

    std::optional<std::string> toast() const { return world.state->toast(); }

    const DictationEntry* row(const QUuid& id) const
    {
        for (const auto& each : world.state->sessions().entries()) {
            if (each.id == id) {
                return &each;
            }
        }
        return nullptr;
    }

    ServicesTestWorld world;
    EngineActions actions;
};

TEST_F(HistoryCommandsTest, TogglingRawShowsTheToastOfTheRowsBirth)
{
    build();
    struct Case {
        bool rawBorn;
        const char* toRaw;
        const char* back;
    };
    for (const auto& each : { Case { false, "Cleanup removed, your exact words", "Cleanup re-applied" },
             Case { true, "Exact transcription, before your word list",
                 "Back to the text that was typed out" } }) {
        auto made = entry("text");
        made.isRawBorn = each.rawBorn;
        world.state->sessions().add(made);
        actions.toggleRawPolish(made.id);
        EXPECT_EQ(toast(), each.toRaw);
        EXPECT_TRUE(row(made.id)->showRaw);
        actions.toggleRawPolish(made.id);
        EXPECT_EQ(toast(), each.back);
    }
    world.state->setToast(std::nullopt);
    actions.toggleRawPolish(QUuid::createUuid());
    EXPECT_FALSE(toast());
}

TEST_F(HistoryCommandsTest, StarringAnswersWithTheNewStarAndAnUnknownRowIsUnstarred)
{
    build();
    auto made = entry("text");
    world.state->sessions().add(made);
    actions.starEntry(made.id);
    EXPECT_EQ(toast(), "Starred");
    EXPECT_TRUE(row(made.id)->starred);
    actions.starEntry(made.id);
    EXPECT_EQ(toast(), "Unstarred");
    world.state->setToast(std::nullopt);
    actions.starEntry(QUuid::createUuid());
    EXPECT_EQ(toast(), "Unstarred");
}

TEST_F(HistoryCommandsTest, CopyPutsTheTextOnTheClipboard)
{
    build();
    actions.copyText("copied words");
    EXPECT_EQ(world.pasteboard.text(), "copied words");
    EXPECT_EQ(toast(), "Copied to clipboard");
}

TEST_F(HistoryCommandsTest, DeletingSaysWhetherTheArtifactsWentToo)
{
    build();
    auto clean = entry("clean", "20261217-0a1b2c3d-0000-4000-8000-000000000001");
    auto climbing = entry("climbing", "../x");
    world.state->sessions().add(clean);
    world.state->sessions().add(climbing);

    actions.deleteEntry(clean.id);
    EXPECT_EQ(row(clean.id), nullptr);
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), "Deleted dictation and its saved artifacts");

    world.state->setToast(std::nullopt);
    actions.deleteEntry(climbing.id);
    EXPECT_EQ(row(climbing.id), nullptr);
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), "History deleted; some saved artifacts need attention");

    world.state->setToast(std::nullopt);
    actions.deleteEntry(QUuid::createUuid());
    testing::drainMainLoop();
    EXPECT_FALSE(toast());
}

// A redo over the fake speech worker, whose script answers each transcription.
class RedoTest : public HistoryCommandsTest {
protected:
    RedoTest()
    {
        world.build = testing::workerBuild();
        world.workerExecutable = testing::fakeWorker();
        world.state->setPolishEnabled(false);
    }

    void script(const std::vector<std::string>& lines)
    {
        testing::writeScript(
            world.home.path() / "data" / "wordmere" / "models" / "gguf-parakeet" / "fake.model", lines);
    }

    // A saved take of the storage id: half a second of the value.
    void saveWAV(const std::string& storageID, float value)
    {
        std::vector<float> samples(8000, value);
        auto audio = world.home.path() / "data" / "wordmere" / "recordings" / "audio";
        std::filesystem::create_directories(audio);
        AtomicFile::write(audio / (storageID + ".wav"), WavEncoder::encode16kMono(samples));
    }

    // Runs the redo until the toast after "Redoing this dictation" shows.
    void redo(const QUuid& id)
    {
        actions.retryTranscription(id);
        ASSERT_EQ(toast(), "Redoing this dictation");
        world.state->setToast(std::nullopt);
        testing::pumpUntil([&] { return toast().has_value(); }, std::chrono::seconds(60));
    }

    const std::string storageID = "20261217-0a1b2c3d-0000-4000-8000-000000000002";
};

TEST_F(RedoTest, WithPolishingOffTheTranscriptFillsBothTextsAndTheRowKeepsItsPlace)
{
    script({ "ready normal", "answer text", "text \"redone words\"" });
    saveWAV(storageID, 0.25f);
    build();
    auto older = entry("older");
    older.date -= 1h;
    auto target = entry("cleaned", storageID);
    target.starred = true;
    target.showRaw = true;
    target.wordCountStored = 7;
    auto newer = entry("newer");
    newer.date += 1h;
    for (const auto& each : { older, target, newer }) {
        world.state->sessions().add(each);
    }

    redo(target.id);
    EXPECT_EQ(toast(), "Transcription redone, raw");
    const auto& rows = world.state->sessions().entries();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].id, target.id);
    EXPECT_EQ(rows[1].polished, "redone words");
    EXPECT_EQ(rows[1].raw, "redone words");
    EXPECT_TRUE(rows[1].isRawBorn);
    EXPECT_FALSE(rows[1].showRaw);
    EXPECT_TRUE(rows[1].starred);
    EXPECT_EQ(rows[1].date, target.date);
    EXPECT_EQ(rows[1].storageID, target.storageID);
    EXPECT_FALSE(rows[1].wordCountStored);
}

TEST_F(RedoTest, SilenceLeavesTheRowAsItWas)
{
    script({ "ready normal", "answer text", "text \"\"" });
    saveWAV(storageID, 0);
    build();
    auto target = entry("cleaned", storageID);
    world.state->sessions().add(target);

    redo(target.id);
    EXPECT_EQ(toast(), "Nothing to transcribe in that audio");
    EXPECT_EQ(*row(target.id), target);
}

TEST_F(RedoTest, AFailingWorkerLeavesTheRowAsItWas)
{
    script({ "ready normal", "answer fail" });
    saveWAV(storageID, 0.25f);
    build();
    auto target = entry("cleaned", storageID);
    world.state->sessions().add(target);

    redo(target.id);
    EXPECT_EQ(toast(), "Couldn't redo that dictation");
    EXPECT_EQ(*row(target.id), target);
}

TEST_F(RedoTest, ARowDeletedDuringTheRedoStaysDeletedSilently)
{
    script({ "ready normal", "answer text", "text \"redone words\"" });
    saveWAV(storageID, 0.25f);
    build();
    auto deleted = entry("deleted", storageID);
    world.state->sessions().add(deleted);
    ScopedLogCapture logs;

    actions.retryTranscription(deleted.id);
    world.state->sessions().deleteEntry(deleted.id);
    world.state->setToast(std::nullopt);
    testing::pumpUntil(
        [&] { return logs->count("redo: the row was deleted meanwhile, nothing stored") == 1; },
        std::chrono::seconds(60));
    testing::drainMainLoop();

    EXPECT_FALSE(toast());
    EXPECT_TRUE(world.state->sessions().entries().empty());
}

TEST_F(RedoTest, WithoutSavedAudioNothingStarts)
{
    saveWAV("..", 0.25f);
    build();
    auto pruned = entry("pruned", storageID);
    auto none = entry("none");
    auto climbing = entry("climbing", "../x");
    for (const auto& each : { pruned, none, climbing }) {
        world.state->sessions().add(each);
        world.state->setToast(std::nullopt);
        actions.retryTranscription(each.id);
        EXPECT_EQ(toast(), "No saved audio for this dictation") << each.polished;
        EXPECT_FALSE(RetryAudio::savedWAV(each));
    }
    world.state->setToast(std::nullopt);
    actions.retryTranscription(QUuid::createUuid());
    EXPECT_FALSE(toast());
}

} // namespace
} // namespace tessary
