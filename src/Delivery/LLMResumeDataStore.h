#pragma once

#include "Foundation/BuildInfo.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

// The on-disk store of single-stream resume data of interrupted downloads: one file per download identity,
// <filenameComponent>.resume, holding the identity and the data. The speech model only clears it.
struct LLMResumeDataStore {
    struct Identity {
        std::string tier;
        std::string version;
        std::string sha256;
        std::string requestIdentity;

        // The lower-case hexadecimal SHA-256 of tier, NUL, version, NUL, sha256, NUL, requestIdentity.
        std::string filenameComponent() const;
        bool operator==(const Identity&) const = default;
    };

    std::optional<std::filesystem::path> directory;

    // "resume-data" under the review model root when there is one, else <data home>/Tessary/LLMResumeData/.
    static LLMResumeDataStore live(const BuildInfo& build);

    // Deletes every unreadable .resume file and every one of that tier with another identity; errors ignored.
    void discardMismatches(const std::string& tier, const Identity& retaining) const;
    // Deletes the identity's file; errors ignored.
    void remove(const Identity& identity) const;
    // Stores resume data for the identity (used by the downloads that resume single streams).
    void save(const Identity& identity, const std::string& data) const;
};

} // namespace tessary
