#pragma once

#include "Foundation/Async.h"
#include "Polish/PolishPurpose.h"
#include "Polish/PolishResult.h"
#include "Polish/PolishStage.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// What the dictation coordinator uses of the polish service: the installed-tier manifest and whether the
// active tier is deployed, the warm-up of that tier and its background prompt modes, and the polish of a
// text. Main thread only.
class DictationPolish {
public:
    using StageCallback = std::function<void(PolishStage)>;

    virtual ~DictationPolish() = default;

    // Re-reads the installed-tier manifest.
    virtual void reloadManifest() = 0;
    // A manifest was read at the last load.
    virtual bool hasManifest() const = 0;
    virtual std::string activeTier() const = 0;
    // The manifest holds the active tier and its folder is complete.
    virtual bool isActiveTierDeployed() const = 0;
    // The active tier is believed to be loaded.
    virtual bool activeTierResidentHint() const = 0;
    // The background warm-up of the prompt modes is running.
    virtual bool backgroundModesWarming() const = 0;
    // A background warm-up of the prompt modes is scheduled.
    virtual bool hasBackgroundWarmTask() const = 0;
    // Moves the background warm-up of the prompt modes that far away.
    virtual void scheduleBackgroundModes(std::chrono::seconds after) = 0;
    // Loads the active tier and prepares the mode's prompt prefix; true when the tier is ready, false when
    // there is no manifest, the tier is not deployed or loading failed.
    virtual Async<bool> warmActiveTier(std::optional<std::string> prewarmMode, bool background) = 0;
    // The polished text and what happened; never throws. The stage callback runs on the main thread.
    virtual Async<PolishResult> process(std::string raw, wordmere::TextCategory category,
        wordmere::TextStyle style, wordmere::CleanupLevel cleanup, bool polishEnabled, std::string language,
        PolishPurpose purpose, StageCallback onStage)
        = 0;
};

} // namespace tessary
