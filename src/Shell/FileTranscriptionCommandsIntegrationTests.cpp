// A file job end to end: speech from espeak-ng in a WAV file, decoded by the file reader and recognised by
// the real speech worker on the system's English acoustic model with a small grammar.
#include "Data/TranscriptStore.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>

namespace tessary {
namespace {

using ::testing::HasSubstr;

TEST(FileTranscriptionLive, ASpokenFileBecomesADoneTranscriptWithItsWords)
{
    testing::ServicesTestWorld world;
    world.build = testing::workerBuild("test.model");
    world.workerExecutable = testing::realWorker();
    const auto models = world.home.path() / "data" / "wordmere" / "models" / "gguf-parakeet";
    // Sentences of a fixed shape keep the recogniser to what was said.
    testing::writeScript(models / "test.gram",
        { "#JSGF V1.0;", "grammar test;", "public <sentence> = <greeting> <subject> [this is a <thing>];",
            "<greeting> = hello | good morning | goodbye;", "<subject> = world | everyone | there;",
            "<thing> = test | trial | tone;" });
    const auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
    platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
        std::nullopt, std::filesystem::path("test.gram") };
    AtomicFile::write(models / "test.model", descriptor.serialized());
    // The acoustic model is US English: the default (British) voice loses words to it.
    const auto wav = world.home.path() / "spoken.wav";
    const auto spoken
        = Process::run({ "espeak-ng", "-v", "en-us", "-w", wav.string(), "hello world this is a test" });
    ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;

    auto actions = LiveEngineActions::make(*world.state, world.makeGraph());
    actions.transcribeFile(wav);
    auto& transcripts = world.state->transcripts();
    ASSERT_TRUE(testing::pumpUntil([&] { return transcripts.runs().empty(); }, std::chrono::seconds(120)));
    testing::drainMainLoop();

    ASSERT_EQ(transcripts.items().size(), 1u);
    const auto& done = transcripts.items()[0];
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.name, "spoken.wav");
    EXPECT_THAT(done.text, HasSubstr("hello"));
    EXPECT_THAT(done.text, HasSubstr("test"));
    EXPECT_GT(done.durationSec, 1);
    EXPECT_EQ(world.state->toast(), "Transcribed");
}

} // namespace
} // namespace tessary
