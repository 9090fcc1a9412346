#pragma once

#include <string>

namespace tessary {

// What a polish run hands back: the text to use and a record of what happened.
struct PolishResult {
    // The text the caller should use.
    std::string text;
    // The engine returned a text and the run was not cancelled, also when the guard then rejected it.
    bool modelRan = false;
    // One of the words of PolishPath.
    std::string path;
    // The active tier identifier at the moment of the call.
    std::string tier;
    // The tier was not resident and had to be loaded in this run.
    bool cold = false;
    // Milliseconds spent in the cold load; 0 when the tier was resident.
    double loadMs = 0;
    // Milliseconds spent generating; 0 when generation failed or never started.
    double genMs = 0;

    friend bool operator==(const PolishResult&, const PolishResult&) = default;
};

} // namespace tessary
