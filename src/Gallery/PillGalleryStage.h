#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "Audio/AudioLevelProvider.h"
#include "Audio/SoundCues.h"
#include "Data/JSONFileStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Pill/FakeAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillView.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "Theme/FrameTicker.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

class QPainter;

namespace tessary {

// A pill for one picture: a real controller and view on a hand-moved clock, over in-memory settings, a
// throw-away data folder, silent cues and a level source that holds the level it is given.
class PillGalleryStage {
public:
    class FixedLevel final : public AudioLevelProvider {
    public:
        float level() const override { return level_; }
        void start() override { }
        void stop() override { }
        void set(float level)
        {
            level_ = level;
            Q_EMIT levelChanged(level);
        }

    private:
        float level_ = 0;
    };

    explicit PillGalleryStage(bool reduceMotion = false);
    ~PillGalleryStage();

    PillController& pill() { return *pill_; }
    PillView& view() { return *view_; }
    FixedLevel& level() { return level_; }
    // Moves the clock on and lets whatever woke up run.
    void advance(std::chrono::milliseconds duration);
    // Draws the view's panel into the painter at its origin.
    void paint(QPainter& painter);

private:
    void settle();

    ManualClock clock_;
    FrameTicker ticker_ { clock_ };
    QTemporaryDir folder_;
    MemorySettingsStore settings_;
    platform::FakeKeychain keychain_;
    platform::KeychainStore keys_ { keychain_, settings_ };
    JSONFileStore files_;
    FakeGeneralPasteboard pasteboard_;
    AppState state_;
    platform::FakeCuePlayer player_;
    SoundCues cues_ { player_, state_ };
    FakeAnnouncer announcer_;
    OnboardingStatus onboarding_;
    FixedLevel level_;
    platform::FakeAppearance appearance_;
    std::unique_ptr<PillController> pill_;
    std::unique_ptr<PillView> view_;
};

} // namespace tessary
