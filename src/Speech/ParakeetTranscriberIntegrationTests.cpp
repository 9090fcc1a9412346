// The transcriber's worker engine end to end: spoken audio from espeak-ng through the real worker.
#include "Foundation/Process.h"
#include "Platform/Speech/UnavailableSpeechRuntime.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>

namespace tessary {
namespace {

struct Audio {
    std::vector<float> samples;
    int rate = 0;
};

// The mono 16-bit PCM of a WAV file.
Audio readWav(const std::filesystem::path& file)
{
    auto bytes = AtomicFile::read(file).value();
    Audio audio;
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        std::string id = bytes.substr(offset, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        auto body = offset + 8;
        if (id == "fmt ") {
            std::memcpy(&audio.rate, bytes.data() + body + 4, 4);
        } else if (id == "data") {
            auto end = std::min<std::size_t>(bytes.size(), body + size);
            for (auto at = body; at + 2 <= end; at += 2) {
                std::int16_t value = 0;
                std::memcpy(&value, bytes.data() + at, 2);
                audio.samples.push_back(float(value) / 32768.0f);
            }
            break;
        }
        offset = body + size + (size & 1);
    }
    return audio;
}

// Linear interpolation to 16 kHz, enough for a recogniser test.
std::vector<float> to16k(const Audio& audio)
{
    std::vector<float> result;
    double step = double(audio.rate) / 16000.0;
    for (double position = 0; position + 1 < double(audio.samples.size()); position += step) {
        auto index = std::size_t(position);
        double fraction = position - double(index);
        result.push_back(float(audio.samples[index] * (1 - fraction) + audio.samples[index + 1] * fraction));
    }
    return result;
}

class SpokenTranscriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto wav = folder.root() / "spoken.wav";
        auto spoken = Process::run({ "espeak-ng", "-w", wav.string(), "hello world this is a test" });
        ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;
        audio = readWav(wav);
        ASSERT_GT(audio.rate, 0);
        samples = to16k(audio);
        ASSERT_GT(samples.size(), 16000u);
    }

    std::string transcribeWith(const BuildInfo& build)
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &status;
        dependencies.build = build;
        dependencies.workerExecutable = testing::realWorker();
        auto transcriber = ParakeetTranscriber::create(dependencies);
        auto text = testing::runOnMain([&]() -> Async<std::string> {
            co_await transcriber->warmUp();
            auto text = co_await transcriber->transcribe(samples);
            co_await transcriber->unload();
            co_return text;
        });
        testing::drainMainLoop();
        return text;
    }

    testing::SpeechTestFolder folder;
    platform::UnavailableSpeechRuntime runtime;
    SpeechModelStatus status;
    Audio audio;
    std::vector<float> samples;
};

TEST_F(SpokenTranscriptionTest, ASmallGrammarHearsTheWords)
{
    auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
    auto grammar = folder.modelsRoot() / "gguf-parakeet" / "test.gram";
    testing::writeScript(grammar,
        { "#JSGF V1.0;", "grammar test;", "public <sentence> = <word>+;",
            "<word> = hello | world | this | is | a | test | good | morning | one | two;" });
    platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
        std::nullopt, std::filesystem::path("test.gram") };
    AtomicFile::write(folder.modelsRoot() / "gguf-parakeet" / "test.model", descriptor.serialized());

    auto text = transcribeWith(testing::workerBuild("test.model"));
    EXPECT_THAT(text, ::testing::HasSubstr("hello"));
    EXPECT_THAT(text, ::testing::HasSubstr("test"));
}

TEST_F(SpokenTranscriptionTest, TheEmbeddedEnglishModelAnswers)
{
    auto text = transcribeWith(testing::workerBuild("tessary-speech.model"));
    EXPECT_FALSE(text.empty());
}

} // namespace
} // namespace tessary
