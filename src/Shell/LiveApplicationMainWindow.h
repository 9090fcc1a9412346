#pragma once

#include "Components/PageFactory.h"
#include "Components/QtFileChooser.h"
#include "Components/RootView.h"
#include "Components/WindowConfigurator.h"
#include "Pages/AudioExtractor.h"

#include <memory>

namespace tessary {

class AppState;
class Clock;
class FrameTicker;
class OnboardingStatus;
class ReplacementStore;
class UpdateController;
class VocabStore;
struct StoreEnvironment;

namespace platform {
class Compositor;
}

// The main window of the running application: its pages, made on first open and reused for the rest of
// the run. Everything given must outlive it. Main thread only.
class LiveApplicationMainWindow {
public:
    LiveApplicationMainWindow(FrameTicker& ticker, AppState& state, UpdateController& updates, Clock& clock,
        OnboardingStatus& onboarding, platform::Compositor& compositor, const StoreEnvironment& stores,
        VocabStore& vocabulary, ReplacementStore& replacements);
    LiveApplicationMainWindow(const LiveApplicationMainWindow&) = delete;
    LiveApplicationMainWindow& operator=(const LiveApplicationMainWindow&) = delete;

    // Makes the window on first use, then shows it in front.
    void open();
    // Hides the window unless it is full screen.
    void orderOut();

    PageFactory& pages() { return pages_; }
    AudioExtractor& extractor() { return extractor_; }

private:
    FrameTicker& ticker_;
    AppState& state_;
    UpdateController& updates_;
    Clock& clock_;
    PageFactory pages_;
    WindowConfigurator configurator_;
    QtFileChooser chooser_;
    AudioExtractor extractor_;
    std::unique_ptr<RootView> window_;
};

} // namespace tessary
