#include "Shell/LiveApplicationMainWindow.h"

#include "Components/MainWindowOpener.h"
#include "Data/StoreEnvironment.h"
#include "Foundation/BuildInfo.h"
#include "Pages/LibraryPages.h"
#include "Pages/MakerPages.h"
#include "Pages/StylePages.h"
#include "Pages/TranscribePages.h"
#include "Theme/Theme.h"

namespace tessary {

LiveApplicationMainWindow::LiveApplicationMainWindow(FrameTicker& ticker, AppState& state,
    UpdateController& updates, Clock& clock, OnboardingStatus& onboarding, platform::Compositor& compositor,
    const StoreEnvironment& stores, VocabStore& vocabulary, ReplacementStore& replacements)
    : ticker_(ticker)
    , state_(state)
    , updates_(updates)
    , clock_(clock)
    , configurator_(ticker, state, updates, onboarding, compositor)
    , extractor_(chooser_, stores.dataFolder)
{
    TranscribePages::install(pages_, chooser_);
    StylePages::install(pages_);
    LibraryPages::install(pages_, vocabulary, replacements, extractor_);
    MakerPages::install(pages_, BuildInfo::compiled().version);
}

void LiveApplicationMainWindow::open()
{
    if (!window_) {
        window_ = std::make_unique<RootView>(ticker_, state_, updates_, clock_, pages_);
        window_->resize(Theme::windowDefault.toSize());
        MainWindowOpener::shared().bridge(*window_);
        configurator_.configure(*window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void LiveApplicationMainWindow::orderOut()
{
    if (window_ && !window_->isFullScreen()) {
        window_->hide();
    }
}

} // namespace tessary
