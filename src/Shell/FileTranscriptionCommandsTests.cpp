#include "Data/TranscriptStore.h"
#include "Foundation/Logger.h"
#include "Foundation/Process.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"
#include "Speech/SpeechTestSupport.h"
#include "support/MediaFixtures.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MediaFixtures;
using testing::ServicesTestWorld;
using ::testing::StartsWith;

// File jobs over the fake speech worker, whose script answers every chunk, on media made here.
class FileTranscriptionTest : public ::testing::Test {
protected:
    FileTranscriptionTest()
    {
        world.build = testing::workerBuild();
        world.workerExecutable = testing::fakeWorker();
        auto* state = world.state.get();
        QObject::connect(state, &AppState::toastChanged, state, [this, state] {
            if (state->toast()) {
                toasts.push_back(*state->toast());
            }
        });
        QObject::connect(&transcripts(), &TranscriptStore::itemsChanged, state,
            [this] { changes.push_back(transcripts().items()); });
    }

    void script(const std::vector<std::string>& lines)
    {
        testing::writeScript(
            world.home.path() / "data" / "wordmere" / "models" / "gguf-parakeet" / "fake.model", lines);
    }

    void build() { actions = LiveEngineActions::make(*world.state, world.makeGraph()); }

    TranscriptStore& transcripts() { return world.state->transcripts(); }

    const TranscriptItem* item(const std::string& name)
    {
        for (const auto& each : transcripts().items()) {
            if (each.name == name) {
                return &each;
            }
        }
        return nullptr;
    }

    // Pumps until no job runs any more, then lets the ended tasks finish.
    void finishJobs()
    {
        ASSERT_TRUE(
            testing::pumpUntil([this] { return transcripts().runs().empty(); }, std::chrono::seconds(60)));
        testing::drainMainLoop();
    }

    // The item of the name in each recorded state of the list where it was present.
    std::vector<TranscriptItem> historyOf(const std::string& name) const
    {
        std::vector<TranscriptItem> seen;
        for (const auto& items : changes) {
            for (const auto& each : items) {
                if (each.name == name) {
                    seen.push_back(each);
                }
            }
        }
        return seen;
    }

    // No recorded state shows `later` started (past queued, or done) while `earlier` was still unfinished.
    void expectNoOverlap(const std::string& earlier, const std::string& later) const
    {
        for (const auto& items : changes) {
            const TranscriptItem* first = nullptr;
            const TranscriptItem* second = nullptr;
            for (const auto& each : items) {
                first = each.name == earlier ? &each : first;
                second = each.name == later ? &each : second;
            }
            if (first && second && !first->done) {
                EXPECT_EQ(second->phase, TranscriptPhase::queued)
                    << later << " started while " << earlier << " ran";
                EXPECT_FALSE(second->done);
            }
        }
    }

    ServicesTestWorld world;
    MediaFixtures media;
    EngineActions actions;
    std::vector<std::string> toasts;
    std::vector<std::vector<TranscriptItem>> changes;
};

TEST_F(FileTranscriptionTest, TwoFilesRunOneAfterTheOtherInTheOrderGiven)
{
    script({ "ready normal", "answer echo", "answer-delay-ms 100" });
    build();
    auto first = media.writeFloatWav("one.wav", MediaFixtures::tone(1));
    // The second name is Latin-1, not UTF-8.
    auto second = media.writeFloatWav("caf\xe9.wav", MediaFixtures::tone(2));

    actions.transcribeFile(first);
    actions.transcribeFile(second);
    EXPECT_THAT(toasts, ElementsAre("Transcribing, all on this computer", "Queued \u2014 caf\uFFFD.wav"));
    ASSERT_EQ(transcripts().items().size(), 2u);
    EXPECT_EQ(transcripts().items()[0].name, "caf\uFFFD.wav");
    EXPECT_EQ(transcripts().items()[0].phase, TranscriptPhase::queued);
    EXPECT_EQ(transcripts().items()[1].name, "one.wav");
    EXPECT_EQ(transcripts().items()[1].phase, TranscriptPhase::transcribing);
    EXPECT_EQ(transcripts().runs().size(), 2u);

    finishJobs();
    EXPECT_THAT(toasts,
        ElementsAre("Transcribing, all on this computer", "Queued \u2014 caf\uFFFD.wav", "Transcribed",
            "Transcribed"));
    expectNoOverlap("one.wav", "caf\uFFFD.wav");
    for (const auto& [name, samples, seconds] : { std::tuple { "one.wav", "samples=16000 ", 1.0 },
             std::tuple { "caf\uFFFD.wav", "samples=32000 ", 2.0 } }) {
        const auto* done = item(name);
        ASSERT_NE(done, nullptr) << name;
        EXPECT_TRUE(done->done) << name;
        EXPECT_THAT(done->text, HasSubstr(samples)) << name;
        EXPECT_FALSE(done->rawText) << name;
        EXPECT_DOUBLE_EQ(done->durationSec, seconds) << name;
        EXPECT_DOUBLE_EQ(done->progress, 1) << name;
        EXPECT_EQ(done->language, "English") << name;
    }
}

TEST_F(FileTranscriptionTest, AFailedJobLeavesTheListAndTheNextStillRuns)
{
    script({ "ready normal", "answer echo" });
    build();
    ScopedLogCapture logs;
    auto broken = media.writeBytes("broken.mp3", "this is no audio file at all");
    auto good = media.writeFloatWav("good.wav", MediaFixtures::tone(1));

    actions.transcribeFile(broken);
    actions.transcribeFile(good);
    finishJobs();

    ASSERT_EQ(toasts.size(), 4u);
    EXPECT_THAT(toasts[2], StartsWith("Couldn't transcribe: Couldn't open audio file: "));
    EXPECT_EQ(toasts[3], "Transcribed");
    EXPECT_EQ(item("broken.mp3"), nullptr);
    ASSERT_NE(item("good.wav"), nullptr);
    EXPECT_TRUE(item("good.wav")->done);
    auto failures = logs->records();
    std::erase_if(failures, [](const LogRecord& record) {
        return record.message.find("file transcription failed: ") == std::string::npos;
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].level, LogLevel::error);
    EXPECT_EQ(failures[0].subsystem, "wordmere");
    EXPECT_EQ(failures[0].category, "transcribe");
    EXPECT_EQ("Couldn't transcribe: " + failures[0].message.substr(27), toasts[2]);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> script;
    std::function<std::filesystem::path(const MediaFixtures&)> file;
    const char* toast;

    friend void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }
};

class FileTranscriptionFailure : public FileTranscriptionTest,
                                 public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FileTranscriptionFailure, RemovesTheItemAndSaysWhy)
{
    script(GetParam().script);
    build();
    actions.transcribeFile(GetParam().file(media));
    finishJobs();
    EXPECT_TRUE(transcripts().items().empty());
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1], GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTranscriptionFailure,
    ::testing::Values(
        FailureCase { "NoAudioTrack", { "ready normal", "answer echo" },
            [](const MediaFixtures& fixtures) {
                return fixtures.ffmpeg("picture.mkv",
                    { "-f", "lavfi", "-i", "testsrc=duration=1:size=64x64:rate=10", "-c:v", "ffv1" });
            },
            "Couldn't transcribe: Couldn't read audio file: This file has no audio track." },
        FailureCase { "RecognitionFails", { "ready normal", "answer fail" },
            [](const MediaFixtures& fixtures) {
                return fixtures.writeFloatWav("spoken.wav", MediaFixtures::tone(1));
            },
            "Couldn't transcribe: Parakeet transcription failed: Speech recognition failed during "
            "recognition." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTranscriptionTest, AStoppedQueuedJobVanishesSilentlyAndTheNextWaitsForTheRunningOne)
{
    script({ "ready normal", "answer echo", "answer-delay-ms 300" });
    build();
    auto running = media.writeFloatWav("running.wav", MediaFixtures::tone(1));
    auto stopped = media.writeFloatWav("stopped.wav", MediaFixtures::tone(1));
    auto last = media.writeFloatWav("last.wav", MediaFixtures::tone(1));

    actions.transcribeFile(running);
    actions.transcribeFile(stopped);
    actions.transcribeFile(last);
    ASSERT_NE(item("stopped.wav"), nullptr);
    EXPECT_TRUE(transcripts().cancelRun(item("stopped.wav")->id));
    EXPECT_EQ(item("stopped.wav"), nullptr);
    finishJobs();

    EXPECT_THAT(toasts,
        ElementsAre("Transcribing, all on this computer", "Queued \u2014 stopped.wav",
            "Queued \u2014 last.wav", "Transcribed", "Transcribed"));
    EXPECT_EQ(item("stopped.wav"), nullptr);
    ASSERT_NE(item("running.wav"), nullptr);
    EXPECT_TRUE(item("running.wav")->done);
    ASSERT_NE(item("last.wav"), nullptr);
    EXPECT_TRUE(item("last.wav")->done);
    expectNoOverlap("running.wav", "last.wav");
}

TEST_F(FileTranscriptionTest, AStoppedRunningJobVanishesSilentlyAndTheQueuedOneStarts)
{
    script({ "ready normal", "answer echo", "answer-delay-ms 300" });
    build();
    auto stopped = media.writeFloatWav("stopped.wav", MediaFixtures::tone(1));
    auto next = media.writeFloatWav("next.wav", MediaFixtures::tone(1));

    actions.transcribeFile(stopped);
    actions.transcribeFile(next);
    ASSERT_TRUE(
        testing::pumpUntil([&] { return item("stopped.wav") && item("stopped.wav")->durationSec > 0; },
            std::chrono::seconds(60)));
    EXPECT_TRUE(transcripts().cancelRun(item("stopped.wav")->id));
    finishJobs();

    EXPECT_THAT(
        toasts, ElementsAre("Transcribing, all on this computer", "Queued \u2014 next.wav", "Transcribed"));
    EXPECT_EQ(item("stopped.wav"), nullptr);
    ASSERT_NE(item("next.wav"), nullptr);
    EXPECT_TRUE(item("next.wav")->done);
}

TEST_F(FileTranscriptionTest, SilenceIsKeptAsADoneEmptyTranscript)
{
    script({ "ready normal", "answer text", "text \"\"" });
    build();
    actions.transcribeFile(media.writeFloatWav("quiet.wav", std::vector<float>(24000, 0.0f)));
    finishJobs();

    EXPECT_EQ(toasts.back(), "No speech found in that recording");
    ASSERT_EQ(transcripts().items().size(), 1u);
    const auto& quiet = transcripts().items()[0];
    EXPECT_TRUE(quiet.done);
    EXPECT_EQ(quiet.text, "");
    EXPECT_DOUBLE_EQ(quiet.durationSec, 1.5);
}

struct ProgressCase {
    const char* name;
    // The file holds 65 seconds of a tone: three chunks.
    std::function<std::filesystem::path(const MediaFixtures&)> file;
    bool estimated;

    friend void PrintTo(const ProgressCase& progress, std::ostream* out) { *out << progress.name; }
};

class FileTranscriptionProgress : public FileTranscriptionTest,
                                  public ::testing::WithParamInterface<ProgressCase> { };

TEST_P(FileTranscriptionProgress, IsKnownOnlyWithAnEstimateWhileTheDurationGrowsByChunk)
{
    script({ "ready normal", "answer echo" });
    build();
    auto file = GetParam().file(media);
    actions.transcribeFile(file);
    finishJobs();

    auto name = file.filename().string();
    std::vector<double> durations;
    std::vector<double> progress;
    for (const auto& seen : historyOf(name)) {
        if (seen.done) {
            continue;
        }
        if (durations.empty() || durations.back() != seen.durationSec) {
            durations.push_back(seen.durationSec);
        }
        if (seen.progressKnown && (progress.empty() || progress.back() != seen.progress)) {
            progress.push_back(seen.progress);
        }
    }
    ASSERT_NE(item(name), nullptr);
    EXPECT_TRUE(item(name)->done);
    EXPECT_NEAR(item(name)->durationSec, 65, 0.05);
    EXPECT_EQ(toasts.back(), "Transcribed");
    if (GetParam().estimated) {
        EXPECT_THAT(durations, ElementsAre(0, 65));
        ASSERT_EQ(progress.size(), 4u);
        EXPECT_DOUBLE_EQ(progress[0], 0);
        EXPECT_NEAR(progress[1], 0.99 * 30 / 65, 1e-9);
        EXPECT_NEAR(progress[2], 0.99 * 60 / 65, 1e-9);
        EXPECT_NEAR(progress[3], 0.99, 1e-9);
    } else {
        EXPECT_TRUE(progress.empty()) << "progress shown without an estimate";
        ASSERT_EQ(durations.size(), 4u);
        EXPECT_EQ(durations[0], 0);
        EXPECT_DOUBLE_EQ(durations[1], 30);
        EXPECT_DOUBLE_EQ(durations[2], 60);
        EXPECT_NEAR(durations[3], 65, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTranscriptionProgress,
    ::testing::Values(ProgressCase { "Estimated",
                          [](const MediaFixtures& fixtures) {
                              return fixtures.writeFloatWav("estimated.wav", MediaFixtures::tone(65));
                          },
                          true },
        // A FLAC stream written to a pipe carries no duration.
        ProgressCase { "NoEstimate",
            [](const MediaFixtures& fixtures) {
                auto made = Process::run(
                    { "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=16000:duration=65", "-f", "flac", "pipe:1" });
                EXPECT_TRUE(made.exit.succeeded()) << made.errorOutput;
                return fixtures.writeBytes("streamed.flac", made.output);
            },
            false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTranscriptionTest, UsesTheVocabularyOfTheMomentTheFileWasGiven)
{
    script({ "ready normal", "answer text", "text \"we met kestro about zorblat\"" });
    build();
    auto word = [](std::string text) {
        VocabRow row;
        row.word = std::move(text);
        return row;
    };
    world.vocabulary.setRows({ word("Kestrow") });
    auto file = media.writeFloatWav("meeting.wav", MediaFixtures::tone(1));

    actions.transcribeFile(file);
    world.vocabulary.setRows({ word("Kestrow"), word("Zorblatt") });
    finishJobs();
    ASSERT_EQ(transcripts().items().size(), 1u);
    EXPECT_EQ(transcripts().items()[0].text, "we met Kestrow about zorblat");

    actions.transcribeFile(file);
    finishJobs();
    ASSERT_EQ(transcripts().items().size(), 2u);
    EXPECT_EQ(transcripts().items()[0].text, "we met Kestrow about Zorblatt");
}

TEST_F(FileTranscriptionTest, NoFileStartsNothing)
{
    build();
    actions.transcribeFile(std::nullopt);
    testing::drainMainLoop();
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(transcripts().items().empty());
    EXPECT_TRUE(transcripts().runs().empty());
}

} // namespace
} // namespace tessary
