#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "Audio/AudioLevelProvider.h"
#include "Audio/SoundCues.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Pill/FakeAnnouncer.h"
#include "Pill/PillController.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tessary {

// Reaches the one mode no operation enters.
struct PillControllerProbe {
    static void enter(PillController& pill, PillState state) { pill.setState(state); }
};

// A level source that counts how often it was started and stopped and publishes the levels it is given.
class CountingLevelSource final : public AudioLevelProvider {
public:
    float level() const override { return current; }
    void publish(float value)
    {
        current = value;
        Q_EMIT levelChanged(value);
    }
    void start() override { ++starts; }
    void stop() override { ++stops; }

    float current = 0;
    int starts = 0;
    int stops = 0;
};

// A pill controller on a manual clock with a command table that records every command by name.
class PillControllerHarness : public ::testing::Test {
protected:
    static constexpr const char* tooLong = "took too long — check History";

    PillControllerHarness()
    {
        for (const auto& name :
            { SoundCues::recordStart, SoundCues::recordStop, SoundCues::insertRecovery }) {
            player.addFile(SoundCues::resourcePath(name));
        }
        pill = makePill(BuildInfo {});
    }

    // The pending tasks' cancellations run on the main loop and reach the clock: let them finish first.
    ~PillControllerHarness() override
    {
        pill.reset();
        testing::drainMainLoop();
    }

    std::unique_ptr<PillController> makePill(BuildInfo build)
    {
        auto made = std::make_unique<PillController>(
            PillController::Services { clock, cues, pasteboard, announcer, onboarding, settings, build },
            &audio);
        made->setEngine(recordingTable());
        made->setOnStateChange([this](PillState state) { stateChanges.push_back(state); });
        return made;
    }

    EngineActions recordingTable()
    {
        EngineActions table;
        auto record = [this](const char* name) { return [this, name] { commands.push_back(name); }; };
        table.preWarmMic = record("preWarmMic");
        table.startDictation = record("startDictation");
        table.lockDictation = record("lockDictation");
        table.finishDictation = record("finishDictation");
        table.cancelDictation = record("cancelDictation");
        table.undoDictation = record("undoDictation");
        table.discardDictation = record("discardDictation");
        table.hasTextSelection = [this] { return hasSelection; };
        table.polishSelection = [this] {
            commands.push_back("polishSelection");
            return polishStarts;
        };
        return table;
    }

    // Lets every posted job run, so newly started tasks sleep on the clock.
    void settle() { testing::drainMainLoop(); }

    // Moves the clock on and lets whatever woke up run.
    void advance(Clock::Duration duration)
    {
        settle();
        clock.advance(duration);
        settle();
    }

    // Brings the pill into a mode through the operations a user would use (`paste` through the probe).
    void enter(PillState mode)
    {
        switch (mode) {
        case PillState::micro:
            break;
        case PillState::prompt:
            pill->hoverEntered();
            break;
        case PillState::rec:
            pill->startRecording(false);
            break;
        case PillState::lock:
            pill->startRecording(true);
            break;
        case PillState::stt:
            pill->startRecording(false);
            pill->finishRecording();
            break;
        case PillState::polish:
            pill->startRecording(false);
            pill->finishRecording();
            pill->applyStage(DictationStage::polishing());
            break;
        case PillState::paste:
            PillControllerProbe::enter(*pill, PillState::paste);
            break;
        case PillState::cancel:
            pill->startRecording(false);
            pill->cancelRecording(true);
            break;
        }
        ASSERT_EQ(pill->state(), mode);
        settle();
        commands.clear();
        stateChanges.clear();
        announcer.clear();
    }

    std::size_t announcedCount(const std::string& text) const
    {
        const auto& all = announcer.announcements();
        return std::size_t(std::count(all.begin(), all.end(), text));
    }

    ManualClock clock;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    platform::FakeCuePlayer player;
    SoundCues cues { player, state };
    FakeAnnouncer announcer;
    OnboardingStatus onboarding;
    CountingLevelSource audio;
    std::vector<std::string> commands;
    std::vector<PillState> stateChanges;
    bool hasSelection = false;
    bool polishStarts = true;
    std::unique_ptr<PillController> pill;
};

} // namespace tessary
