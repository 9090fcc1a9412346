#include "Dictation/PolishServiceAdapter.h"

#include "Polish/PolishService.h"

namespace tessary {

PolishServiceAdapter::PolishServiceAdapter(std::shared_ptr<PolishService> service)
    : service_(std::move(service))
{
}

void PolishServiceAdapter::reloadManifest()
{
    service_->reloadManifest();
}

bool PolishServiceAdapter::hasManifest() const
{
    return service_->manifest().has_value();
}

std::string PolishServiceAdapter::activeTier() const
{
    return service_->activeTier();
}

bool PolishServiceAdapter::isActiveTierDeployed() const
{
    return service_->isActiveTierDeployed();
}

bool PolishServiceAdapter::activeTierResidentHint() const
{
    return service_->activeTierResidentHint();
}

bool PolishServiceAdapter::backgroundModesWarming() const
{
    return service_->backgroundModesWarming();
}

bool PolishServiceAdapter::hasBackgroundWarmTask() const
{
    return service_->hasBackgroundWarmTask();
}

void PolishServiceAdapter::scheduleBackgroundModes(std::chrono::seconds after)
{
    service_->scheduleBackgroundModes(after);
}

Async<bool> PolishServiceAdapter::warmActiveTier(std::optional<std::string> prewarmMode, bool background)
{
    co_return co_await service_->warmActiveTier(std::move(prewarmMode), background);
}

Async<PolishResult> PolishServiceAdapter::process(std::string raw, wordmere::TextCategory category,
    wordmere::TextStyle style, wordmere::CleanupLevel cleanup, bool polishEnabled, std::string language,
    PolishPurpose purpose, StageCallback onStage)
{
    co_return co_await service_->process(std::move(raw), category, style, cleanup, polishEnabled,
        std::move(language), purpose, std::move(onStage));
}

} // namespace tessary
