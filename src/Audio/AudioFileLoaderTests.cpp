#include "Audio/AudioFileLoader.h"
#include "Audio/AudioFileLoaderError.h"
#include "support/MainLoop.h"
#include "support/MediaFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using testing::MediaFixtures;
using ::testing::Pair;

// A recogniser that answers from a script, one answer per chunk, and records the chunk lengths.
struct ScriptedRecognizer {
    std::vector<std::string> answers;
    std::vector<std::size_t> chunkSizes;
    std::vector<std::pair<double, double>> progress;

    AudioFileLoader::FileTranscript transcribe(const std::filesystem::path& path)
    {
        return testing::runOnMain([this, path]() -> Async<AudioFileLoader::FileTranscript> {
            co_return co_await AudioFileLoader::transcribeFile(
                path,
                [this](std::vector<float> chunk) -> Async<std::string> {
                    chunkSizes.push_back(chunk.size());
                    if (chunkSizes.size() > answers.size()) {
                        throw std::runtime_error("the recogniser failed");
                    }
                    co_return answers[chunkSizes.size() - 1];
                },
                [this](double processed, double estimated) -> Async<void> {
                    progress.emplace_back(processed, estimated);
                    co_return;
                },
                [](const std::vector<std::string>& texts) {
                    std::string joined;
                    for (const auto& text : texts) {
                        joined += "[" + text + "]";
                    }
                    return joined;
                });
        });
    }
};

TEST(AudioFileLoader, TranscribesChunkByChunkAndLeavesOutBlankTexts)
{
    MediaFixtures fixtures;
    auto path = fixtures.writeFloatWav("speech.wav", MediaFixtures::tone(61));
    ScriptedRecognizer recognizer { { " first ", " \n\t", "last" } };
    auto transcript = recognizer.transcribe(path);

    EXPECT_EQ(transcript.text, "[ first ][last]") << "blank chunks are left out, the others kept untrimmed";
    EXPECT_DOUBLE_EQ(transcript.durationSec, 61.0);
    EXPECT_THAT(recognizer.chunkSizes, ElementsAre(480'000u, 480'000u, 16'000u));
    ASSERT_EQ(recognizer.progress.size(), 4u);
    EXPECT_THAT(recognizer.progress[0], Pair(0.0, ::testing::DoubleNear(61, 0.01)));
    EXPECT_DOUBLE_EQ(recognizer.progress[1].first, 30.0);
    EXPECT_DOUBLE_EQ(recognizer.progress[2].first, 60.0) << "a blank chunk still counts";
    EXPECT_DOUBLE_EQ(recognizer.progress[3].first, 61.0);
}

TEST(AudioFileLoader, FileWithoutSamplesFailsAfterOpening)
{
    MediaFixtures fixtures;
    ScriptedRecognizer recognizer;
    try {
        recognizer.transcribe(fixtures.writeFloatWav("empty.wav", {}));
        FAIL() << "an empty recording was transcribed";
    } catch (const AudioFileLoaderError& error) {
        EXPECT_EQ(error.errorCase(), AudioFileLoaderError::Case::readFailed);
        EXPECT_EQ(error.detail(), "This file contains no audio samples.");
    }
    EXPECT_EQ(recognizer.progress.size(), 1u) << "the opening was reported";
    EXPECT_TRUE(recognizer.chunkSizes.empty());
}

TEST(AudioFileLoader, RecognitionErrorsAndOpeningErrorsPassThrough)
{
    MediaFixtures fixtures;
    ScriptedRecognizer failing { { "only one answer" } };
    EXPECT_THROW(
        failing.transcribe(fixtures.writeFloatWav("long.wav", MediaFixtures::tone(35))), std::runtime_error);
    EXPECT_EQ(failing.chunkSizes.size(), 2u);

    ScriptedRecognizer unopened;
    EXPECT_THROW(unopened.transcribe(fixtures.path("missing.mp3")), AudioFileLoaderError);
    EXPECT_TRUE(unopened.progress.empty());
}

TEST(AudioFileLoader, WholeFileLoadConvertsTheFirstChannelToSixteenKilohertz)
{
    MediaFixtures fixtures;
    // Two seconds of 48 kHz stereo: a tone on the left, a louder different tone on the right.
    std::vector<std::int16_t> interleaved;
    for (int n = 0; n < 96'000; ++n) {
        interleaved.push_back(std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * n / 48000.0))));
        interleaved.push_back(std::int16_t(std::lround(20000 * std::sin(2 * M_PI * 1500 * n / 48000.0))));
    }
    auto samples = AudioFileLoader::load16kMono(fixtures.writeInt16Wav("take.wav", interleaved, 48000, 2));

    // 32,000 samples less what the converter holds back at the end of a stream it never ends.
    EXPECT_LE(samples.size(), 32'000u);
    EXPECT_GE(samples.size(), 31'000u);
    double peak = 0;
    for (std::size_t n = 1000; n < samples.size(); ++n) {
        peak = std::max(peak, double(std::abs(samples[n])));
    }
    EXPECT_NEAR(peak, 8000.0 / 32768, 0.01) << "the left channel alone";
}

TEST(AudioFileLoader, WholeFileLoadRefusesEmptyAndUnreadableFiles)
{
    MediaFixtures fixtures;
    auto errorOf = [](const std::filesystem::path& path) {
        try {
            AudioFileLoader::load16kMono(path);
        } catch (const AudioFileLoaderError& error) {
            return error;
        }
        ADD_FAILURE() << path << " loaded";
        return AudioFileLoaderError::convertFailed();
    };
    auto empty = errorOf(fixtures.writeBytes("zero.wav", ""));
    EXPECT_EQ(empty.errorCase(), AudioFileLoaderError::Case::readFailed);
    EXPECT_EQ(empty.message(), "Couldn't read audio file: empty or unreadable file");
    EXPECT_EQ(errorOf(fixtures.writeFloatWav("header-only.wav", {})).detail(), "empty or unreadable file");
    EXPECT_EQ(errorOf(fixtures.path("missing.wav")).errorCase(), AudioFileLoaderError::Case::openFailed);
    EXPECT_EQ(errorOf(fixtures.writeBytes("text.wav", "not a recording at all")).errorCase(),
        AudioFileLoaderError::Case::openFailed);
}

TEST(AudioFileLoaderError, MessagesAreTheUsersSentences)
{
    EXPECT_EQ(AudioFileLoaderError::openFailed("No such file or directory").message(),
        "Couldn't open audio file: No such file or directory");
    EXPECT_EQ(AudioFileLoaderError::readFailed("This file has no audio track.").message(),
        "Couldn't read audio file: This file has no audio track.");
    EXPECT_EQ(AudioFileLoaderError::convertFailed().message(), "Couldn't convert audio to 16 kHz mono.");
}

} // namespace
} // namespace tessary
