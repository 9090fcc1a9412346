#pragma once

#include <optional>
#include <string>

namespace tessary {

class SettingsStore;

// Where the maker's service is: the build's address, overridden at run time by the user-defaults key and,
// above that, by the environment variable, so that a user or an organisation can point the application
// at its own copy without rebuilding. Only an https address or a plain http one on this machine's loopback
// is taken; any other is refused with a sentence saying why, and the next source down is used.
struct ModelServiceAddress {
    static constexpr const char* settingsKey = "ts.modelServiceURL";
    static constexpr const char* environmentVariable = "TESSARY_MODEL_SERVICE_URL";

    // The address used, empty when there is none.
    std::string address;
    // Why a run-time address was refused; none when nothing was refused.
    std::optional<std::string> refusal;

    // The refusal sentence for an address that is neither https nor loopback; none for one that is taken.
    static std::optional<std::string> check(const std::string& address);
    // The environment's address over the settings' over the build's; empty run-time values count as unset.
    static ModelServiceAddress choose(const std::string& build, const std::optional<std::string>& configured,
        const std::optional<std::string>& environment);
    // Read once per process from this build, defaults.ini and the environment; a refusal is logged.
    static const ModelServiceAddress& live();

    bool operator==(const ModelServiceAddress&) const = default;
};

} // namespace tessary
