#pragma once

#include "Foundation/Process.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace tessary::testing {

// A temporary folder of audio and video fixtures, removed with the object. WAV files are written here;
// other containers and codecs are made with the ffmpeg program.
class MediaFixtures {
public:
    MediaFixtures() = default;
    MediaFixtures(const MediaFixtures&) = delete;
    MediaFixtures& operator=(const MediaFixtures&) = delete;

    std::filesystem::path path(const std::string& name) const { return folder_ / name; }

    // A sine of `seconds` at `rate`.
    static std::vector<float> tone(
        double seconds, double frequency = 440, double amplitude = 0.5, int rate = 16000)
    {
        std::vector<float> samples(std::size_t(std::llround(seconds * rate)));
        for (std::size_t n = 0; n < samples.size(); ++n) {
            samples[n] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(n) / rate));
        }
        return samples;
    }

    // A mono or interleaved Float32 WAV file.
    std::filesystem::path writeFloatWav(
        const std::string& name, const std::vector<float>& samples, int rate = 16000, int channels = 1) const
    {
        return writeWav(name, samples.data(), samples.size() * sizeof(float), rate, channels, 3, 32);
    }

    // An interleaved 16-bit WAV file.
    std::filesystem::path writeInt16Wav(
        const std::string& name, const std::vector<std::int16_t>& samples, int rate, int channels) const
    {
        return writeWav(name, samples.data(), samples.size() * sizeof(std::int16_t), rate, channels, 1, 16);
    }

    std::filesystem::path writeBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
        return path(name);
    }

    // Runs ffmpeg with the arguments before the output file; fails the test when it does not succeed.
    std::filesystem::path ffmpeg(const std::string& name, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command { "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        command.push_back(path(name).string());
        auto result = Process::run(command);
        EXPECT_TRUE(result.exit.succeeded()) << "ffmpeg failed: " << result.errorOutput;
        return path(name);
    }

private:
    std::filesystem::path writeWav(const std::string& name, const void* data, std::size_t bytes, int rate,
        int channels, std::uint16_t formatTag, std::uint16_t bits) const
    {
        std::ofstream out(path(name), std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        std::uint16_t blockAlign = std::uint16_t(channels * bits / 8);
        out.write("RIFF", 4);
        u32(std::uint32_t(36 + bytes));
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(formatTag);
        u16(std::uint16_t(channels));
        u32(std::uint32_t(rate));
        u32(std::uint32_t(rate) * blockAlign);
        u16(blockAlign);
        u16(bits);
        out.write("data", 4);
        u32(std::uint32_t(bytes));
        out.write(static_cast<const char*>(data), std::streamsize(bytes));
        return path(name);
    }

    TemporaryFolder folder_ { "tessary-media" };
};

} // namespace tessary::testing
