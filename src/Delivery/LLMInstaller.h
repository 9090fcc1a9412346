#pragma once

#include "Foundation/Task.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tessary {

// Turns a downloaded tier archive (a gzip-compressed tar) into a complete, uniquely named tier folder under
// the tier model folder. Stateless; the waiting operations run on the shared pool, never on the caller's
// executor.
struct LLMInstaller {
    // The errors of a tier installation; what() is the sentence shown on the tier's row.
    class InstallError : public std::runtime_error {
    public:
        enum class Case {
            tarFailed,
            checksumMismatch,
            emptyArchive,
            validationUnavailable,
            // The archive's listing names something that would land outside the unpacking folder (an
            // absolute name, "..", a link leading out) or is otherwise not allowed.
            unsafeArchive,
            // The archive would unpack to more entries or bytes than its size allows (a compression bomb).
            oversizedArchive,
        };

        explicit InstallError(Case kind, std::int32_t tarStatus = 0);

        Case kind() const { return kind_; }
        // tar's exit status for tarFailed, else 0.
        std::int32_t tarStatus() const { return tarStatus_; }

    private:
        Case kind_;
        std::int32_t tarStatus_;
    };

    // The SHA-256 of the file's contents as 64 lower-case hexadecimal digits, read in 1 MiB pieces.
    // Throws std::system_error when the file cannot be opened or read.
    static Async<std::string> sha256Hex(std::filesystem::path file);

    // Extracts the archive into the existing folder `into` with /usr/bin/tar, once its listing has been
    // checked. Throws tarFailed with tar's exit status, or unsafeArchive.
    static Async<void> runTar(std::filesystem::path archive, std::filesystem::path into);
    // runTar for a caller already on a thread that may block.
    static void runTarBlocking(const std::filesystem::path& archive, const std::filesystem::path& into);

    // Unpacks the archive and answers the new folder modelRoot/.versions/<tier>-<UUID>. The staging folder
    // modelRoot/.unpack-<tier>-<UUID> is gone on every exit. Throws emptyArchive when the archive holds
    // only hidden entries.
    static Async<std::filesystem::path> unpackCandidate(
        std::filesystem::path archive, std::string tier, std::filesystem::path modelRoot);

    // Gives tokenizer_config.json in `folder` the class "PreTrainedTokenizer" when its tokenizer_class is
    // missing, not a string, empty or "TokenizersBackend"; other files are not written. Never throws.
    static void normalizeTokenizerConfig(const std::filesystem::path& folder);
};

} // namespace tessary
