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
#include "Dictation/ParakeetTakeTranscriber.h"
#include "Dictation/PlatformMicrophoneAccess.h"
#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "Platform/Speech/UnavailableSpeechRuntime.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

// The rate espeak-ng speaks at; the virtual microphone runs at it, so its WAV plays as it is.
constexpr int spokenRate = 22050;

// The 16-bit mono PCM of the data chunk of a WAV file.
std::vector<std::int16_t> spokenWavSamples(const std::filesystem::path& file)
{
    const auto bytes = AtomicFile::read(file).value();
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const auto id = bytes.substr(offset, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        const auto body = offset + 8;
        if (id == "data") {
            std::vector<std::int16_t> samples(std::min<std::size_t>(size, bytes.size() - body) / 2);
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
            return samples;
        }
        offset = body + size + (size & 1);
    }
    return {};
}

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

// A whole take over the real recorder on a private sound server and the real recogniser worker with a
// small grammar: speech played into the virtual microphone between start and finish lands in History.
class DictationTakeLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto wav = speechFolder.root() / "spoken.wav";
        // The recogniser's acoustic model is US English: the default (British) voice loses words to it.
        const auto spoken
            = Process::run({ "espeak-ng", "-v", "en-us", "-w", wav.string(), "hello world this is a test" });
        ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;
        clip = spokenWavSamples(wav);
        ASSERT_GT(clip.size(), static_cast<std::size_t>(spokenRate));
        // Half a second of silence around the words, as a speaker leaves.
        clip.insert(clip.begin(), spokenRate / 2, 0);
        clip.insert(clip.end(), spokenRate / 2, 0);
        writeTestGrammar();
        testing::runOnMain([speech = speech]() -> Async<void> { co_await speech->warmUp(); });
    }

    void TearDown() override
    {
        coordinator.reset();
        testing::runOnMain([recorder = recorder, speech = speech]() -> Async<void> {
            co_await recorder->teardown();
            co_await speech->unload();
        });
        testing::drainMainLoop();
        state.reset();
        testing::drainMainLoop();
    }

    // A few sentences of a fixed shape. A loop of free words lets the recogniser repeat and swap the short
    // words of synthetic speech ("world is is a a is"); sentences keep it to what was said.
    void writeTestGrammar()
    {
        const auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
        const auto models = speechFolder.modelsRoot() / "gguf-parakeet";
        testing::writeScript(models / "test.gram",
            { "#JSGF V1.0;", "grammar test;", "public <sentence> = <greeting> <subject> [this is a <thing>];",
                "<greeting> = hello | good morning | goodbye;", "<subject> = world | everyone | there;",
                "<thing> = test | trial | tone;" });
        platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
            std::nullopt, std::filesystem::path("test.gram") };
        AtomicFile::write(models / "test.model", descriptor.serialized());
    }

    std::shared_ptr<ParakeetTranscriber> makeSpeech()
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &speechStatus;
        dependencies.build = testing::workerBuild("test.model");
        dependencies.workerExecutable = testing::realWorker();
        return ParakeetTranscriber::create(dependencies);
    }

    bool isRecording()
    {
        return testing::runOnMain(
            [recorder = recorder]() -> Async<bool> { co_return co_await recorder->isRecording(); });
    }

    std::vector<std::int16_t> clip;
    testing::SpeechTestFolder speechFolder;
    testing::TemporaryFolder folder;
    testing::PulseAudioServer server { spokenRate };
    testing::AlsaPulseRoute route { folder.path(), std::getenv("PULSE_SERVER") };
    platform::PulseAudioPlatform platform;
    platform::UnavailableSpeechRuntime runtime;
    SpeechModelStatus speechStatus;
    std::shared_ptr<ParakeetTranscriber> speech = makeSpeech();
    ParakeetTakeTranscriber transcriber { speech };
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
    FakeSpeechWarmUp speechWarmUp;
    FakeTakeTargets targets;
    FakeTakeDelivery delivery;
    FakeDictationPolish polish;
    FakeSoundCuePlayer cues;
    std::unique_ptr<PlatformMicrophoneAccess> microphone
        = std::make_unique<PlatformMicrophoneAccess>(platform);
    std::vector<DictationStage> stages;
    std::unique_ptr<DictationCoordinator> coordinator;
};

TEST_F(DictationTakeLive, SpokenWordsReachHistory)
{
    coordinator = std::make_unique<DictationCoordinator>(DictationCoordinator::Services { takeRecorder,
        levelMeter, transcriber, speechWarmUp, speechStatus, targets, delivery, polish, *microphone, cues,
        vocabulary, replacements, recordings, SteadyClock::shared() });
    coordinator->onStage = [this](const DictationStage& stage) { stages.push_back(stage); };
    coordinator->bind(*state);
    state->setPolishEnabled(false);

    coordinator->start();
    ASSERT_TRUE(testing::pumpUntil([&] { return isRecording(); }));
    server.playClip(clip);
    ASSERT_TRUE(testing::pumpUntil([&] { return server.clipPlayed(); }));
    coordinator->finish();
    ASSERT_TRUE(testing::pumpUntil([&] { return !coordinator->isProcessing(); }));

    const auto& history = state->sessions().entries();
    ASSERT_EQ(history.size(), 1u) << ::testing::PrintToString(logs->messages());
    EXPECT_EQ(history[0].raw, "hello world this is a test");
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(stages.back(), DictationStage::done());
}

} // namespace
} // namespace tessary
