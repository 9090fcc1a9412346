#pragma once

#include "Dictation/DictationPolish.h"

namespace tessary {

// The polish of an application without a language-model runtime: no manifest, so no tier is ever deployed
// and every text passes through unchanged with the path word that says why.
class UnavailablePolish final : public DictationPolish {
public:
    void reloadManifest() override { }
    bool hasManifest() const override { return false; }
    std::string activeTier() const override { return {}; }
    bool isActiveTierDeployed() const override { return false; }
    bool activeTierResidentHint() const override { return false; }
    bool backgroundModesWarming() const override { return false; }
    bool hasBackgroundWarmTask() const override { return false; }
    void scheduleBackgroundModes(std::chrono::seconds) override { }
    Async<bool> warmActiveTier(std::optional<std::string> prewarmMode, bool background) override;
    Async<PolishResult> process(std::string raw, wordmere::TextCategory category, wordmere::TextStyle style,
        wordmere::CleanupLevel cleanup, bool polishEnabled, std::string language, PolishPurpose purpose,
        StageCallback onStage) override;
};

} // namespace tessary
