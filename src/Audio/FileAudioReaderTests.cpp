#include "Audio/AudioFileLoaderError.h"
#include "Audio/FileAudioReader.h"
#include "support/MainLoop.h"
#include "support/MediaFixtures.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace tessary {
namespace {

using testing::MediaFixtures;

// Every chunk of the file, read to the end on the main loop.
std::vector<std::vector<float>> readChunks(const std::filesystem::path& path)
{
    return testing::runOnMain([path]() -> Async<std::vector<std::vector<float>>> {
        auto reader = co_await FileAudioReader::open(path);
        std::vector<std::vector<float>> chunks;
        while (auto chunk = co_await reader->nextChunk()) {
            chunks.push_back(std::move(*chunk));
        }
        co_return chunks;
    });
}

// The error that opening or reading the file ends with.
AudioFileLoaderError readError(const std::filesystem::path& path)
{
    try {
        readChunks(path);
    } catch (const AudioFileLoaderError& error) {
        return error;
    }
    ADD_FAILURE() << path << " was read without an error";
    return AudioFileLoaderError::convertFailed();
}

// The power of one frequency in the samples (Goertzel), relative to a full-scale sine's.
double powerAt(const std::vector<float>& samples, double frequency, int rate = 16000)
{
    double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (float sample : samples) {
        double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    double power
        = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    double n = double(samples.size());
    return power / (n * n / 4);
}

std::vector<float> joined(const std::vector<std::vector<float>>& chunks)
{
    std::vector<float> all;
    for (const auto& chunk : chunks) {
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
}

std::vector<float> noise(std::size_t count, float amplitude)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (auto& sample : samples) {
        sample = uniform(random);
    }
    return samples;
}

TEST(FileAudioReaderSplit, ShortStretchIsOneChunk)
{
    EXPECT_EQ(FileAudioReader::splitIndex(std::vector<float>(479'999, 0.0f)), 479'999u);
    EXPECT_EQ(FileAudioReader::splitIndex({}), 0u);
}

TEST(FileAudioReaderSplit, LoudStretchIsCutAtThirtySeconds)
{
    EXPECT_EQ(FileAudioReader::splitIndex(noise(600'000, 0.5f)), 480'000u);
}

TEST(FileAudioReaderSplit, CutFallsInTheMiddleOfTheQuietestWindow)
{
    auto samples = noise(500'000, 0.5f);
    std::fill(samples.begin() + 420'800, samples.begin() + 422'400, 0.001f);
    std::fill(samples.begin() + 440'000, samples.begin() + 441'600, 0.0f);
    EXPECT_EQ(FileAudioReader::splitIndex(samples), 440'800u);
}

TEST(FileAudioReaderSplit, AmongEquallyQuietWindowsTheLaterWins)
{
    auto samples = noise(480'000, 0.5f);
    std::fill(samples.begin() + 400'000, samples.begin() + 401'600, 0.0f);
    std::fill(samples.begin() + 478'400, samples.begin() + 480'000, 0.0f);
    EXPECT_EQ(FileAudioReader::splitIndex(samples), 479'200u);
}

TEST(FileAudioReaderSplit, WindowExactlyAtTheThresholdQualifiesAndALouderOneDoesNot)
{
    auto samples = noise(480'000, 0.5f);
    // 0.01 (as a float) has the mean square of -40 dBFS.
    std::fill(samples.begin() + 416'000, samples.begin() + 417'600, 0.01f);
    EXPECT_EQ(FileAudioReader::splitIndex(samples), 416'800u);
    std::fill(samples.begin() + 416'000, samples.begin() + 417'600, 0.0101f);
    EXPECT_EQ(FileAudioReader::splitIndex(samples), 480'000u);
}

TEST(FileAudioReader, ThirtyOneSecondsOfToneAreOneFullChunkAndTheRest)
{
    MediaFixtures fixtures;
    auto path = fixtures.writeFloatWav("tone.wav", MediaFixtures::tone(31));
    auto chunks = readChunks(path);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 480'000u);
    EXPECT_EQ(chunks[1].size(), 16'000u);
    EXPECT_NEAR(chunks[1][100], MediaFixtures::tone(31)[480'100], 1e-6) << "no sample lost at the cut";
}

TEST(FileAudioReader, QuietStretchAtTwentySevenSecondsTakesTheCut)
{
    MediaFixtures fixtures;
    auto samples = MediaFixtures::tone(40);
    std::fill(samples.begin() + 432'000, samples.begin() + 435'200, 0.0f);
    auto chunks = readChunks(fixtures.writeFloatWav("pause.wav", samples));
    ASSERT_EQ(chunks.size(), 2u);
    // Windows start every 1,600 samples from 400,000: the silent ones start at 432,000 and 433,600.
    EXPECT_EQ(chunks[0].size(), 434'400u);
    EXPECT_EQ(chunks[0].size() + chunks[1].size(), 640'000u);
}

TEST(FileAudioReader, NoiseEverywhereIsCutAtExactlyThirtySeconds)
{
    MediaFixtures fixtures;
    auto chunks = readChunks(fixtures.writeFloatWav("noise.wav", noise(1'000'000, 0.3f)));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 480'000u);
    EXPECT_EQ(chunks[1].size(), 480'000u);
    EXPECT_EQ(chunks[2].size(), 40'000u);
}

TEST(FileAudioReader, EstimatesTheDurationFromTheAudioTrack)
{
    MediaFixtures fixtures;
    auto path = fixtures.writeFloatWav("twenty.wav", MediaFixtures::tone(20));
    auto duration = testing::runOnMain([path]() -> Async<double> {
        auto reader = co_await FileAudioReader::open(path);
        co_return reader->estimatedDuration();
    });
    EXPECT_NEAR(duration, 20.0, 0.01);
    auto chunks = readChunks(path);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 320'000u);
}

struct Encoding {
    const char* name;
    std::vector<std::string> codec;

    friend void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }
};

class FileAudioReaderFormats : public ::testing::TestWithParam<Encoding> { };

TEST_P(FileAudioReaderFormats, DecodeToSixteenKilohertzMono)
{
    MediaFixtures fixtures;
    std::vector<std::string> arguments { "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2" };
    arguments.insert(arguments.end(), GetParam().codec.begin(), GetParam().codec.end());
    auto all = joined(readChunks(fixtures.ffmpeg(GetParam().name, arguments)));
    // Three seconds, give or take an encoder's padding.
    EXPECT_NEAR(double(all.size()), 48'000, 1'200);
    EXPECT_GT(powerAt(all, 440), 0.5 * 0.125 * 0.125) << "the tone (amplitude 1/8) came through";
    EXPECT_LT(powerAt(all, 1000), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FileAudioReaderFormats,
    ::testing::Values(Encoding { "tone.mp3", { "-c:a", "libmp3lame", "-b:a", "128k" } },
        Encoding { "tone.flac", { "-c:a", "flac" } }, Encoding { "tone.ogg", { "-c:a", "libvorbis" } },
        Encoding { "tone.wav", { "-c:a", "pcm_s16le" } }),
    [](const auto& info) {
        std::string name = info.param.name;
        return name.substr(name.find('.') + 1);
    });

TEST(FileAudioReader, MovieWithTwoAudioTracksIsReadAsOneMixedStream)
{
    MediaFixtures fixtures;
    auto movie = fixtures.ffmpeg("movie.mkv",
        { "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=4", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=4", "-f", "lavfi", "-i",
            "sine=frequency=1000:sample_rate=22050:duration=4", "-map", "0:v", "-map", "1:a", "-map", "2:a",
            "-c:v", "mpeg4", "-c:a", "flac" });
    auto all = joined(readChunks(movie));
    EXPECT_NEAR(double(all.size()), 64'000, 800);
    EXPECT_GT(powerAt(all, 440), 0.5 * 0.125 * 0.125);
    EXPECT_GT(powerAt(all, 1000), 0.5 * 0.125 * 0.125);
}

TEST(FileAudioReader, FilesThatAreNotReadableMediaGiveTheLoaderErrors)
{
    MediaFixtures fixtures;
    auto wav = fixtures.writeFloatWav("source.wav", MediaFixtures::tone(1));
    std::string header;
    {
        std::ifstream in(wav, std::ios::binary);
        header.resize(30);
        in.read(header.data(), 30);
    }
    std::mt19937 random(3);
    std::string garbage(4096, '\0');
    for (auto& byte : garbage) {
        byte = char(random());
    }
    for (const auto& path : { fixtures.writeBytes("empty.wav", ""), fixtures.writeBytes("header.wav", header),
             fixtures.writeBytes("garbage.mp3", garbage), fixtures.path("missing.wav") }) {
        auto error = readError(path);
        EXPECT_EQ(error.errorCase(), AudioFileLoaderError::Case::openFailed) << path << ": " << error.what();
        EXPECT_EQ(error.message().rfind("Couldn't open audio file: ", 0), 0u) << error.message();
    }
    EXPECT_EQ(readError(fixtures.path("missing.wav")).detail(), "No such file or directory");
    auto text = readError(fixtures.writeBytes("notes.txt", "Remember to buy milk.\nAnd bread.\n"));
    EXPECT_NE(text.errorCase(), AudioFileLoaderError::Case::convertFailed) << text.what();
}

TEST(FileAudioReader, MovieWithoutSoundHasNoAudioTrack)
{
    MediaFixtures fixtures;
    auto silent = fixtures.ffmpeg(
        "silent.mkv", { "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4" });
    auto error = readError(silent);
    EXPECT_EQ(error.errorCase(), AudioFileLoaderError::Case::readFailed);
    EXPECT_EQ(error.message(), "Couldn't read audio file: This file has no audio track.");
}

TEST(FileAudioReader, WavCutShortInItsDataGivesTheSamplesThatAreThere)
{
    MediaFixtures fixtures;
    auto wav = fixtures.writeFloatWav("long.wav", MediaFixtures::tone(2));
    std::filesystem::resize_file(wav, 44 + 16'000 * 4 / 2);
    auto all = joined(readChunks(wav));
    EXPECT_EQ(all.size(), 8'000u);
}

TEST(FileAudioReader, CancelledTaskAndClosedReaderYieldNoChunk)
{
    MediaFixtures fixtures;
    auto path = fixtures.writeFloatWav("tone.wav", MediaFixtures::tone(5));
    auto reader = testing::runOnMain([path]() -> Async<std::shared_ptr<FileAudioReader>> {
        co_return co_await FileAudioReader::open(path);
    });
    auto* raw = reader.get();
    // The task yields once, so its cancellation has arrived when it asks for the chunk.
    auto task = spawn(mainExecutor(), [raw]() -> Async<bool> {
        co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
        co_return (co_await raw->nextChunk()).has_value();
    });
    task.cancel();
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_TRUE(testing::runOnMain([raw]() -> Async<bool> {
        co_return (co_await raw->nextChunk()).has_value();
    })) << "the reader itself is still usable";

    reader->close();
    EXPECT_THROW(
        testing::runOnMain([raw]() -> Async<bool> { co_return (co_await raw->nextChunk()).has_value(); }),
        CancellationError);
    testing::drainMainLoop();
}

// An MP4 of two one-second tones, 440 Hz from the start and 1 kHz beginning `lateBy` seconds later.
std::filesystem::path lateSecondTrack(const MediaFixtures& fixtures, const std::string& name, int lateBy)
{
    return fixtures.ffmpeg(name,
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=1", "-itsoffset",
            std::to_string(lateBy), "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=16000:duration=1",
            "-map", "0:a", "-map", "1:a", "-c:a", "aac" });
}

// Rewrites the movie header's duration (version 0: a 32-bit count of its time scale's units).
void setMovieDuration(const std::filesystem::path& path, std::uint32_t seconds)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto header = bytes.find("mvhd");
    ASSERT_NE(header, std::string::npos);
    ASSERT_EQ(bytes[header + 4], '\0') << "a version 0 movie header";
    auto field
        = [&](std::size_t offset) { return reinterpret_cast<unsigned char*>(&bytes[header + offset]); };
    const std::uint32_t scale = std::uint32_t(field(16)[0]) << 24 | std::uint32_t(field(16)[1]) << 16
        | std::uint32_t(field(16)[2]) << 8 | field(16)[3];
    const std::uint32_t duration = scale * seconds;
    for (int i = 0; i < 4; ++i) {
        field(20)[i] = static_cast<unsigned char>(duration >> (24 - 8 * i));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FileAudioReaderHostile, ATrackStartingAfterTheFilesEndIsPaddedOnlyToThatEnd)
{
    MediaFixtures fixtures;
    // The second track claims to start 100,000 s in, in a file that says it lasts 2 s.
    auto movie = lateSecondTrack(fixtures, "late.mp4", 100'000);
    setMovieDuration(movie, 2);
    auto all = joined(readChunks(movie));
    EXPECT_GT(all.size(), 2u * 16'000);
    EXPECT_LT(all.size(), 4u * 16'000) << "silence up to the file's 2 s, then the late track";
    std::vector<float> first(all.begin(), all.begin() + 16'000);
    std::vector<float> late(all.begin() + 32'000 + 1'000, all.begin() + 32'000 + 15'000);
    EXPECT_GT(powerAt(first, 440), 0.5 * 0.125 * 0.125);
    EXPECT_GT(powerAt(late, 1000), 0.5 * 0.125 * 0.125);
}

TEST(FileAudioReaderHostile, ALongSilenceBeforeALateTrackStreamsChunkByChunkAndCancellationStopsIt)
{
    MediaFixtures fixtures;
    // 100,000 s of silence before the second track: 6.4 GB as samples, never held at once.
    auto movie = lateSecondTrack(fixtures, "late.mp4", 100'000);
    auto reader = testing::runOnMain([movie]() -> Async<std::shared_ptr<FileAudioReader>> {
        co_return co_await FileAudioReader::open(movie);
    });
    auto* raw = reader.get();
    std::atomic<int> chunks = 0;
    auto task = spawn(mainExecutor(), [raw, &chunks]() -> Async<void> {
        while (auto chunk = co_await raw->nextChunk()) {
            EXPECT_LE(chunk->size(), FileAudioReader::chunkSize);
            ++chunks;
        }
        ADD_FAILURE() << "the silence ended";
    });
    ASSERT_TRUE(testing::pumpUntil([&] { return chunks >= 3; }));
    task.cancel();
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    reader->close();
    testing::drainMainLoop();
}

TEST(FileAudioReaderHostile, FifosAndDevicesAreRefusedWithoutWaitingForThem)
{
    MediaFixtures fixtures;
    // Nothing ever writes to the FIFO: opening it for reading would wait forever.
    ASSERT_EQ(::mkfifo(fixtures.path("pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/urandom", fixtures.path("random.mp3"));
    std::filesystem::create_directory(fixtures.path("folder.wav"));
    for (const char* name : { "pipe.wav", "random.mp3", "folder.wav" }) {
        auto error = readError(fixtures.path(name));
        EXPECT_EQ(error.errorCase(), AudioFileLoaderError::Case::openFailed) << name;
        EXPECT_EQ(error.message(), "Couldn't open audio file: Not a regular file") << name;
    }
}

} // namespace
} // namespace tessary
