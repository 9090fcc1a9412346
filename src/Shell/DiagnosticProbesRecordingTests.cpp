#include "Shell/DiagnosticProbesRecording.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {
namespace {

class DiagnosticProbesRecordingTest : public ::testing::Test {
protected:
    // The message read() fails with, or "" when it succeeded.
    std::string failureOf(const std::filesystem::path& path, uid_t owner = ::geteuid())
    {
        try {
            DiagnosticProbesRecording::read(path, owner);
        } catch (const DiagnosticProbesRecording::Error& error) {
            return error.what();
        }
        return "";
    }
    static std::string because(const std::string& name, const std::string& reason)
    {
        return "The file \u201c" + name + "\u201d couldn\u2019t be opened because " + reason + ".";
    }

    testing::MediaFixtures media;
};

TEST_F(DiagnosticProbesRecordingTest, Reads16kHzMonoSamplesAsTheyWereWritten)
{
    auto tone = testing::MediaFixtures::tone(0.5, 220, 0.25);
    auto samples = DiagnosticProbesRecording::read(media.writeFloatWav("float.wav", tone));
    ASSERT_EQ(samples.size(), tone.size());
    for (std::size_t n = 0; n < tone.size(); n += 997) {
        EXPECT_NEAR(samples[n], tone[n], 1e-6) << n;
    }

    std::vector<std::int16_t> pcm(16000, 16384);
    auto converted = DiagnosticProbesRecording::read(media.writeInt16Wav("pcm.wav", pcm, 16000, 1));
    ASSERT_EQ(converted.size(), pcm.size());
    EXPECT_NEAR(converted[100], 0.5f, 1e-4);
}

TEST_F(DiagnosticProbesRecordingTest, OnlyAFile16kHzMonoWithSamplesIsInTheCorrectFormat)
{
    auto corrupt = [](const char* name) { return because(name, "it isn\u2019t in the correct format"); };
    EXPECT_EQ(
        failureOf(media.writeFloatWav("cd.wav", testing::MediaFixtures::tone(0.5, 440, 0.5, 44100), 44100)),
        corrupt("cd.wav"));
    EXPECT_EQ(failureOf(media.writeFloatWav("stereo.wav", std::vector<float>(32000, 0.1f), 16000, 2)),
        corrupt("stereo.wav"));
    EXPECT_EQ(failureOf(media.writeFloatWav("empty.wav", {})), corrupt("empty.wav"));
    EXPECT_EQ(failureOf(media.writeBytes("noise.wav", std::string(4096, '\x5a'))), corrupt("noise.wav"));
}

TEST_F(DiagnosticProbesRecordingTest, OnlyARegularFileOfThisUserIsOpened)
{
    auto good = media.writeFloatWav("good.wav", testing::MediaFixtures::tone(0.5));
    ASSERT_EQ(failureOf(good), "");

    auto link = media.path("link.wav");
    std::filesystem::create_symlink(good, link);
    EXPECT_EQ(failureOf(link), because("link.wav", "it is a symbolic link"));

    auto folder = media.path("folder.wav");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(failureOf(folder), because("folder.wav", "it isn\u2019t a regular file"));

    auto fifo = media.path("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(failureOf(fifo), because("fifo.wav", "it isn\u2019t a regular file"))
        << "the open does not wait";

    EXPECT_EQ(failureOf(good, ::geteuid() + 1), because("good.wav", "it belongs to another user"));
    EXPECT_EQ(failureOf(media.path("missing.wav")), because("missing.wav", "there is no such file"));
}

TEST_F(DiagnosticProbesRecordingTest, TheRecordingLivesInTheRuntimeFolder)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string previous = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4711", 1);
    EXPECT_EQ(DiagnosticProbesRecording::standardPath(), "/run/user/4711/tessary-gguf-qa-short.wav");
    if (saved) {
        ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

} // namespace
} // namespace tessary
