#pragma once

#include "Foundation/BuildInfo.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

class JSONFileStore;

// The on-disk store of single-stream resume data of interrupted downloads: one file per download identity,
// <filenameComponent>.resume, holding the identity and the data (as Base64), read and written through the
// JSON file store, which seals it under the protected folders. A file the file store holds back for want of
// the data key is neither answered nor deleted. Without a file store the files are read as plain JSON and a
// sealed one is held back the same way. Files of other extensions are never touched.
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
    JSONFileStore* files = nullptr;

    // "resume-data" under the review model root when there is one, else <data home>/Tessary/LLMResumeData/.
    static LLMResumeDataStore live(const BuildInfo& build, JSONFileStore* files = nullptr);

    // The identity's resume data when its file holds that identity; a file holding another identity, or
    // one that does not decode, is deleted. Sweeps the tier's outdated files first.
    std::optional<std::string> load(const Identity& identity) const;
    // Stores resume data for the identity, replacing its file atomically; failures are dropped.
    void save(const Identity& identity, const std::string& data) const;
    // Deletes the identity's file; errors ignored.
    void remove(const Identity& identity) const;
    // Deletes every readable file of the tier; unreadable ones stay.
    void removeAll(const std::string& tier) const;
    // Deletes every unreadable .resume file and every one of that tier with another identity; errors ignored.
    void discardMismatches(const std::string& tier, const Identity& retaining) const;

private:
    std::filesystem::path fileFor(const Identity& identity) const;
};

} // namespace tessary
