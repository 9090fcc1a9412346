#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/SoundCues.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Sound/QtCuePlayer.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <string>
#include <thread>

namespace tessary {
namespace {

// Records the null sink's monitor, that is everything the private server plays, and keeps the loudest
// sample since the last reset.
class CueSinkMonitor {
    using Block = std::array<std::int16_t, 480>;

public:
    CueSinkMonitor()
    {
        pa_sample_spec monitorFormat { PA_SAMPLE_S16LE, 48000, 1 };
        int error = 0;
        stream_ = pa_simple_new(nullptr, "tessary-tests", PA_STREAM_RECORD, "null.monitor", "cue monitor",
            &monitorFormat, nullptr, nullptr, &error);
        if (stream_ == nullptr) {
            throw std::runtime_error(std::string("no monitor stream: ") + pa_strerror(error));
        }
        reader_ = std::thread([this] { read(); });
    }

    ~CueSinkMonitor()
    {
        running_ = false;
        reader_.join();
        pa_simple_free(stream_);
    }

    int peak() const { return peak_; }
    long blocks() const { return blocks_; }
    void reset() { peak_ = 0; }

private:
    void read()
    {
        Block block {};
        while (running_) {
            if (pa_simple_read(stream_, block.data(), sizeof(block), nullptr) < 0) {
                return;
            }
            int loudest = 0;
            for (auto sample : block) {
                loudest = std::max(loudest, std::abs(int(sample)));
            }
            peak_ = std::max(peak_.load(), loudest);
            ++blocks_;
        }
    }

    pa_simple* stream_ = nullptr;
    std::atomic<bool> running_ { true };
    std::atomic<int> peak_ { 0 };
    std::atomic<long> blocks_ { 0 };
    std::thread reader_;
};

// One sound server for the whole suite: Qt Multimedia connects to a server once per process.
class SoundCuesLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<testing::PulseAudioServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    ~SoundCuesLive() override { testing::drainMainLoop(); }

    static inline std::unique_ptr<testing::PulseAudioServer> server;
    ManualClock clock;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    platform::QtCuePlayer player;
    SoundCues cues { player, state };
};

TEST_F(SoundCuesLive, EveryCueReachesTheSoundOutput)
{
    CueSinkMonitor monitor;
    ASSERT_TRUE(testing::pumpUntil([&] { return monitor.blocks() > 0; })) << "the monitor records";
    EXPECT_LT(monitor.peak(), 50) << "the sink is silent before any cue";
    cues.prepare();
    for (auto name : { SoundCues::recordStart, SoundCues::recordStop, SoundCues::insertRecovery }) {
        SCOPED_TRACE(std::string(name));
        monitor.reset();
        cues.play(name);
        EXPECT_TRUE(testing::pumpUntil([&] { return monitor.peak() > 1000; }, std::chrono::seconds(10)))
            << "loudest sample " << monitor.peak();
    }
}

} // namespace
} // namespace tessary
