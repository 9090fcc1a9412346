#pragma once

#include "Dictation/DictationPolish.h"

#include <memory>

namespace tessary {

class PolishService;

// The dictation coordinator's view of the polish service: every call goes to the one service unchanged.
class PolishServiceAdapter final : public DictationPolish {
public:
    explicit PolishServiceAdapter(std::shared_ptr<PolishService> service);

    void reloadManifest() override;
    bool hasManifest() const override;
    std::string activeTier() const override;
    bool isActiveTierDeployed() const override;
    bool activeTierResidentHint() const override;
    bool backgroundModesWarming() const override;
    bool hasBackgroundWarmTask() const override;
    void scheduleBackgroundModes(std::chrono::seconds after) override;
    Async<bool> warmActiveTier(std::optional<std::string> prewarmMode, bool background) override;
    Async<PolishResult> process(std::string raw, wordmere::TextCategory category, wordmere::TextStyle style,
        wordmere::CleanupLevel cleanup, bool polishEnabled, std::string language, PolishPurpose purpose,
        StageCallback onStage) override;

private:
    std::shared_ptr<PolishService> service_;
};

} // namespace tessary
