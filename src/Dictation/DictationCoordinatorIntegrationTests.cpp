#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/AudioRecorder.h"
#include "Data/StoreEnvironment.h"
#include "Dictation/AudioTakeRecorder.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/FakeDictationPolish.h"
#include "Dictation/FakeSoundCuePlayer.h"
#include "Dictation/FakeSpeechWarmUp.h"
#include "Dictation/FakeTakeDelivery.h"
#include "Dictation/FakeTakeTargets.h"
#include "Dictation/FakeTakeTranscriber.h"
#include "Dictation/PlatformMicrophoneAccess.h"
#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

// A take start over the real recorder and microphone access on a private sound server with its virtual
// microphone; the other services are scripted. Time is real: the microphone records real audio.
class DictationCoordinatorLive : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (coordinator) {
            coordinator.reset();
        }
        testing::runOnMain([recorder = recorder]() -> Async<void> { co_await recorder->teardown(); });
        testing::drainMainLoop();
        state.reset();
        testing::drainMainLoop();
    }

    void makeCoordinator()
    {
        microphone = std::make_unique<PlatformMicrophoneAccess>(platform);
        coordinator = std::make_unique<DictationCoordinator>(DictationCoordinator::Services { takeRecorder,
            levelMeter, transcriber, speechWarmUp, speechStatus, targets, delivery, polish, *microphone, cues,
            vocabulary, replacements, recordings, SteadyClock::shared() });
        coordinator->onStage = [this](const DictationStage& stage) { stages.push_back(stage); };
        coordinator->bind(*state);
    }

    bool sawStage(DictationStage::Kind kind) const
    {
        return std::any_of(
            stages.begin(), stages.end(), [&](const DictationStage& stage) { return stage.kind == kind; });
    }

    bool isRecording()
    {
        return testing::runOnMain(
            [recorder = recorder]() -> Async<bool> { co_return co_await recorder->isRecording(); });
    }

    testing::TemporaryFolder folder;
    testing::PulseAudioServer server;
    testing::AlsaPulseRoute route { folder.path(), std::getenv("PULSE_SERVER") };
    platform::PulseAudioPlatform platform;
    std::shared_ptr<AudioRecorder> recorder
        = AudioRecorder::create({ &platform, platform::AlsaMicrophoneCapture::maker(), nullptr });
    AudioTakeRecorder takeRecorder { recorder };
    ScopedLogCapture logs;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    std::unique_ptr<AppState> state = std::make_unique<AppState>(
        settings, SteadyClock::shared(), pasteboard, storeFiles.files(), storeFiles.dataFolder());
    StoreEnvironment environment { storeFiles.files(), SteadyClock::shared(), state->saveFailures(),
        storeFiles.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    RecordingStore recordings { SteadyClock::shared(), storeFiles.dataFolder() };
    AudioLevelMeter levelMeter;
    SpeechModelStatus speechStatus;
    FakeTakeTranscriber transcriber;
    FakeSpeechWarmUp speechWarmUp;
    FakeTakeTargets targets;
    FakeTakeDelivery delivery;
    FakeDictationPolish polish;
    FakeSoundCuePlayer cues;
    std::unique_ptr<PlatformMicrophoneAccess> microphone;
    std::vector<DictationStage> stages;
    std::unique_ptr<DictationCoordinator> coordinator;
};

TEST_F(DictationCoordinatorLive, AStartOpensTheVirtualMicrophone)
{
    server.playTone(440, 0.25);
    makeCoordinator();

    coordinator->start();
    ASSERT_TRUE(testing::pumpUntil([&] { return isRecording(); }));
    ASSERT_TRUE(testing::pumpUntil([&] { return recorder->audioRmsLevel() > 0; }));

    EXPECT_TRUE(coordinator->isCapturing());
    EXPECT_FALSE(sawStage(DictationStage::Kind::failed));
    EXPECT_TRUE(testing::pumpUntil([&] { return sawStage(DictationStage::Kind::recordingReady); }));
    const auto samples = testing::runOnMain(
        [recorder = recorder]() -> Async<std::vector<float>> { co_return co_await recorder->stop(); });
    EXPECT_FALSE(samples.empty());
}

TEST_F(DictationCoordinatorLive, WithoutAMicrophoneTheStartSaysSoAndTheCoordinatorIsIdle)
{
    server.unplugMicrophone();
    makeCoordinator();

    coordinator->start();
    ASSERT_TRUE(testing::pumpUntil([&] { return sawStage(DictationStage::Kind::notice); }));

    EXPECT_EQ(state->toast(), "No microphone found \u2014 choose one in your desktop\u2019s sound settings");
    EXPECT_EQ(stages.back(), DictationStage::notice("no microphone"));
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_FALSE(coordinator->isProcessing());
    EXPECT_FALSE(levelMeter.isRunning());
    EXPECT_FALSE(isRecording());
}

} // namespace
} // namespace tessary
