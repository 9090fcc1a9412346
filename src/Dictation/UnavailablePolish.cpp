#include "Dictation/UnavailablePolish.h"

namespace tessary {

Async<bool> UnavailablePolish::warmActiveTier(std::optional<std::string>, bool)
{
    co_return false;
}

Async<PolishResult> UnavailablePolish::process(std::string raw, wordmere::TextCategory, wordmere::TextStyle,
    wordmere::CleanupLevel cleanup, bool polishEnabled, std::string, PolishPurpose purpose,
    StageCallback onStage)
{
    PolishResult result;
    result.text = std::move(raw);
    if (purpose == PolishPurpose::dictation && !polishEnabled) {
        result.path = "disabled";
    } else if (purpose == PolishPurpose::dictation && cleanup == wordmere::CleanupLevel::off) {
        result.path = "cleanupOff";
    } else {
        result.path = "notDeployed";
    }
    if (onStage) {
        onStage(PolishStage::idle);
    }
    co_return result;
}

} // namespace tessary
