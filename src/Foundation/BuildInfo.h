#pragma once

#include <string>

namespace tessary {

// The build switches (the TS… keys) and identity of this build. compiled() holds the values CMake was
// configured with; code takes a BuildInfo by value so tests can choose other switches.
struct BuildInfo {
    std::string version;
    std::string applicationID;
    bool TSGGUFEnabled = true;
    bool TSGGUFPrototype = false;
    std::string TSGGUFModelFilename;
    bool TSGGUFDiagnostics = false;
    bool TSFastBuild = false;
    std::string TSReviewModelRoot;
    // The application's release feed; empty: the maker's service's v1/app/linux.
    std::string TSUpdateFeedURL;

    static const BuildInfo& compiled();

    bool operator==(const BuildInfo&) const = default;
};

} // namespace tessary
