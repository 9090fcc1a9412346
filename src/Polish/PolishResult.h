#pragma once

#include <string>

namespace tessary {

// The outcome of one polish: the text to use and a record of what happened.
struct PolishResult {
    std::string text;
    // The engine returned a text and the run was not cancelled.
    bool modelRan = false;
    // The path word: "disabled", "cleanupOff", "notDeployed", "loadFailed", "modelRan", ...
    std::string path;
    // The active tier at the moment of the call.
    std::string tier;
    // The tier was not resident and was loaded in this run.
    bool cold = false;
    double loadMs = 0;
    double genMs = 0;

    bool operator==(const PolishResult&) const = default;
};

} // namespace tessary
