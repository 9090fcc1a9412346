#pragma once

#include "Data/HistoryJournal.h"
#include "Data/JSONDate.h"
#include "Data/JSONFileStoreError.h"
#include "Data/WriteHold.h"
#include "Foundation/AtomicFile.h"
#include "Platform/Keychain/KeychainStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The one path by which the application's JSON documents reach the disk. Files under the protected
// folders are sealed ("TSENC1", then an AES-256-GCM box under the keychain data key); every write is
// atomic; a file that fails to load is copied to a ".corrupt-" sibling (mode 0600) and left in place; a
// file that exists but cannot be read is never written over; a sealed file the current key cannot open is
// refused once and then moved aside as an ".unopenable-" sibling. Store files are read only when they are
// regular files (no link followed, no FIFO waited on) of at most 64 MiB. A protected file that could not be
// read for want of the key is also kept for the rest of the run, until a load of it succeeds, even after the
// key arrives: the document its owner built meanwhile lacks its content. Every operation may be called from
// any thread.
class JSONFileStore {
public:
    static constexpr std::string_view envelope = "TSENC1";
    // Larger store files are refused as unreadable.
    static constexpr std::uintmax_t maximumFileBytes = 64u << 20;

    // True when the document is on disk; otherwise the error says why (it has been logged).
    struct WriteResult {
        std::optional<JSONFileStoreError> error;
        explicit operator bool() const { return !error; }
    };

    // The data folder and the download-resume folder under the user's data home.
    static std::vector<std::filesystem::path> defaultProtectedFolders();

    explicit JSONFileStore(
        platform::KeychainStore& keychain, const std::vector<std::filesystem::path>& protectedFolders);

    // The document, or none when the file is missing, empty or cannot be read, opened or decoded.
    template <typename T> std::optional<T> load(const std::filesystem::path& file)
    {
        std::optional<T> value;
        if (!loadDocument(
                file, [&](const std::string& json) { value = nlohmann::json::parse(json).get<T>(); })) {
            return std::nullopt;
        }
        return value;
    }

    template <typename T> WriteResult writeAtomically(const T& value, const std::filesystem::path& file)
    {
        std::string text;
        return writeDocument(file, [&](std::size_t sizeHint) -> std::string_view {
            text = prettyPrinted(nlohmann::json(value), sizeHint);
            return text;
        });
    }

    // Makes the document's JSON text; takes the size of the file being replaced, which the new text is
    // likely to match. The text it shows must stay valid until the write returns: a document of megabytes
    // is not copied on its way to the cipher.
    using Encoder = std::function<std::string_view(std::size_t sizeHint)>;
    // As writeAtomically, for a caller that encodes the document itself; an encoder that throws fails the
    // write as an encoding failure.
    WriteResult writeEncodedAtomically(const Encoder& encode, const std::filesystem::path& file)
    {
        return writeDocument(file, encode);
    }

    // The backups of `file` in its folder, sorted by name.
    std::vector<std::filesystem::path> corruptSiblings(const std::filesystem::path& file) const;
    // Deletes every backup of `file`; true when none is left.
    bool removeCorruptSiblings(const std::filesystem::path& file) const;
    // True only when the file reads, opens, parses and holds a non-empty top-level array.
    bool fileHasEntries(const std::filesystem::path& file);
    bool protects(const std::filesystem::path& file) const;
    // True while the protected file at `file` is kept because it could not be read for want of the key.
    bool isAwaitingKey(const std::filesystem::path& file) const;

    // The hold every store writing through this file store, and the recordings and settings beside them,
    // obey while the local data is erased.
    WriteHold& writeHold() { return writeHold_; }
    // The keychain that holds the data key.
    platform::KeychainStore& keychain() const { return keychain_; }

    // Runs in every atomic write between the synced temporary file and the rename; tests inject faults.
    void setBeforeRenameHook(AtomicFile::BeforeRenameHook hook);
    // Runs in every append to a journal of a file of this store, between writing the change and its commit.
    void setBeforeJournalCommitHook(HistoryJournal::BeforeCommitHook hook);
    const HistoryJournal::BeforeCommitHook& beforeJournalCommitHook() const { return beforeJournalCommit_; }

private:
    using Decoder = std::function<void(const std::string& json)>;

    static std::string prettyPrinted(const nlohmann::json& document, std::size_t sizeHint);

    bool loadDocument(const std::filesystem::path& file, const Decoder& decode);
    WriteResult writeDocument(const std::filesystem::path& file, const Encoder& encode);

    std::string storedData(std::string_view plain, const std::filesystem::path& file);
    std::string clearData(const std::string& stored, const std::filesystem::path& file);
    void refuseToReplaceUnreadable(const std::filesystem::path& file);
    bool hasBackupOfPresentVersion(const std::filesystem::path& file) const;
    bool takeRefusedOnce(const std::filesystem::path& file);
    void moveAsideUnopenable(const std::filesystem::path& file);
    void sealPlainBackups(const std::filesystem::path& file);
    void sealInPlace(const std::filesystem::path& file, const std::string& plain);
    void backUp(const std::filesystem::path& file) const;
    void setAwaitingKey(const std::filesystem::path& file, bool awaiting);
    void rememberWritten(const std::filesystem::path& file);
    bool isAsLastWritten(const std::filesystem::path& file) const;

    // What tells one version of a file from another: a rename gives a new inode, an edit in place a new
    // modification time.
    struct FileVersion {
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
        std::intmax_t size = 0;
        std::intmax_t modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        friend bool operator==(const FileVersion&, const FileVersion&) = default;
    };
    static std::optional<FileVersion> currentVersion(const std::filesystem::path& file);

    platform::KeychainStore& keychain_;
    WriteHold writeHold_;
    std::vector<std::string> protectedPrefixes_;
    AtomicFile::BeforeRenameHook beforeRename_;
    HistoryJournal::BeforeCommitHook beforeJournalCommit_;
    mutable std::mutex mutex_;
    std::set<std::filesystem::path> awaitingKey_;
    std::set<std::filesystem::path> refusedUnopenable_;
    // The version of each file as this store last wrote it.
    std::map<std::filesystem::path, FileVersion> lastWritten_;
};

} // namespace tessary
