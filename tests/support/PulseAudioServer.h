#pragma once

#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessary::testing {

// A private PulseAudio server for one test program, started with scripts/test-pulseaudio in a temporary
// folder of its own: a null sink and a virtual microphone fed by playTone(). PULSE_SERVER points at it
// while it runs.
class PulseAudioServer {
public:
    explicit PulseAudioServer(int microphoneRate = 48000)
    {
        auto pattern = (std::filesystem::temp_directory_path() / "tessary-pulse.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder for the sound server");
        }
        dir_ = pattern;
        auto output = helper({ "start", dir_.string(), std::to_string(microphoneRate) });
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (auto equals = line.find('='); equals != std::string::npos) {
                values_[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        setenv("PULSE_SERVER", value("PULSE_SERVER").c_str(), 1);
    }

    ~PulseAudioServer()
    {
        stopTone();
        unsetenv("PULSE_SERVER");
        Process::run({ script(), "stop", dir_.string() });
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    std::string microphoneSource() const { return value("MIC_SOURCE"); }
    int microphoneRate() const { return std::stoi(value("MIC_RATE")); }

    // Writes a sine into the virtual microphone, paced at its rate, until stopTone(). Blocks the FIFO cannot
    // take (the server reads nothing while no stream records) are dropped, so the writer never blocks.
    void playTone(double frequency, double amplitude)
    {
        feed([frequency, amplitude, rate = microphoneRate()](std::uint64_t position) {
            double phase = 2 * std::numbers::pi * frequency * double(position) / rate;
            return std::int16_t(std::lround(amplitude * 32767 * std::sin(phase)));
        });
    }

    // Writes the clip (at the microphone's rate) into the virtual microphone once, paced like a tone, then
    // silence until stopTone(); clipPlayed() turns true once the whole clip was written.
    void playClip(std::vector<std::int16_t> clip)
    {
        clipPlayed_ = false;
        feed([this, clip = std::move(clip)](std::uint64_t position) {
            if (position < clip.size()) {
                return clip[position];
            }
            clipPlayed_ = true;
            return std::int16_t(0);
        });
    }

    // Plays the samples of a 16-bit mono PCM WAV file (recorded at the microphone's rate) like playClip().
    void playSamples(const std::filesystem::path& wavFile) { playClip(wavSamples(wavFile)); }

    bool clipPlayed() const { return clipPlayed_; }

    // The samples of the data chunk of a 16-bit PCM WAV file; none when it has no data chunk.
    static std::vector<std::int16_t> wavSamples(const std::filesystem::path& wavFile)
    {
        std::ifstream stream(wavFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        std::size_t offset = 12;
        while (offset + 8 <= bytes.size()) {
            std::uint32_t size = 0;
            std::memcpy(&size, bytes.data() + offset + 4, sizeof size);
            const auto body = offset + 8;
            if (bytes.compare(offset, 4, "data") == 0) {
                std::vector<std::int16_t> samples(std::min<std::size_t>(size, bytes.size() - body) / 2);
                std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
                return samples;
            }
            offset = body + size + (size & 1);
        }
        return {};
    }

    void stopTone()
    {
        playing_ = false;
        if (feeder_.joinable()) {
            feeder_.join();
        }
    }

    // Unloads the virtual microphone, as when a device is unplugged.
    void unplugMicrophone()
    {
        stopTone();
        helper({ "unplug", dir_.string() });
    }

private:
    template <typename Sample> void feed(Sample sampleAt)
    {
        stopTone();
        playing_ = true;
        feeder_ = std::thread(
            [this, sampleAt = std::move(sampleAt), fifo = value("MIC_FIFO"), rate = microphoneRate()] {
                int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (descriptor < 0) {
                    return;
                }
                const int block = rate / 100;
                std::vector<std::int16_t> samples(block);
                std::uint64_t position = 0;
                auto next = std::chrono::steady_clock::now();
                while (playing_) {
                    for (auto& sample : samples) {
                        sample = sampleAt(position++);
                    }
                    auto bytes = samples.size() * sizeof(std::int16_t);
                    if (::write(descriptor, samples.data(), bytes) < 0 && errno != EAGAIN) {
                        break;
                    }
                    next += std::chrono::milliseconds(10);
                    std::this_thread::sleep_until(next);
                }
                ::close(descriptor);
            });
    }

    static std::string script() { return std::string(TESSARY_SOURCE_DIR) + "/scripts/test-pulseaudio"; }

    static std::string helper(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command { script() };
        command.insert(command.end(), arguments.begin(), arguments.end());
        auto result = Process::run(command);
        if (!result.exit.succeeded()) {
            throw std::runtime_error(
                "test-pulseaudio " + arguments.front() + " failed: " + result.errorOutput);
        }
        return result.output;
    }

    std::string value(const std::string& key) const
    {
        auto found = values_.find(key);
        return found == values_.end() ? std::string() : found->second;
    }

    std::filesystem::path dir_;
    std::map<std::string, std::string> values_;
    std::atomic<bool> playing_ { false };
    std::atomic<bool> clipPlayed_ { false };
    std::thread feeder_;
};

} // namespace tessary::testing
