#pragma once

#include "Platform/Crypto/SymmetricKey.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The changes made to a sealed snapshot file since it was written, appended to "<snapshot>.journal" so that
// a save costs the change, not the file. The journal is bound to one snapshot by the nonce of the
// snapshot's sealed box:
//
//   "TSJRNL1\n"                                     8 bytes
//   two commit slots, 56 bytes each                 sealed { snapshot nonce (12), sequence (u64),
//                                                            committed length (u64) }
//   blocks, from byte 120                           u32 length, then sealed { snapshot nonce (12),
//                                                            sequence (u64), change }
//
// Integers are little-endian; every box is AES-256-GCM under the data key. Block n carries sequence n. A
// change is appended and committed by writing the slot of its sequence's parity, and both are synced at
// once; the save is done when the sync returns. The other slot holds the commit before, synced by the save
// before. A crash therefore leaves the new commit whole or the old one: bytes past the commit (a block torn
// by a crash) are dropped, and a new commit whose slot is torn, or whose last block did not reach the disk,
// gives way to the commit before it. Anything else that does not match the commit read (a block changed,
// moved, replayed or cut off before the last one) refuses the journal whole; a journal bound to another
// snapshot (left by a crash between a snapshot's rename and the journal's removal) is stale and ignored.
class HistoryJournal {
public:
    static constexpr std::string_view magic = "TSJRNL1\n";
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t slotSize = 56;
    static constexpr std::size_t headerSize = 8 + 2 * slotSize;

    // Runs in every append between writing the change and its commit; tests inject faults and count appends.
    using BeforeCommitHook = std::function<void(const std::filesystem::path& journal)>;

    explicit HistoryJournal(std::filesystem::path snapshot);

    static std::filesystem::path pathFor(const std::filesystem::path& snapshot);
    // The nonce of the sealed snapshot's box; none when the file is missing, shorter or not sealed.
    static std::optional<std::string> snapshotNonce(const std::filesystem::path& snapshot);

    const std::filesystem::path& path() const { return path_; }

    // The committed changes, oldest first, of the journal bound to the snapshot with `nonce`; none when
    // there is no journal or it is stale. Throws JSONFileStoreError when the journal is refused. Appends
    // that follow continue it.
    std::vector<std::string> read(const platform::SymmetricKey& key, std::string_view nonce);
    // Appends and commits one change; throws std::exception when it is not committed.
    void append(const platform::SymmetricKey& key, std::string_view change, const BeforeCommitHook& hook);
    // Removes the journal; the next append starts a fresh one bound to the snapshot with `nonce`. Throws
    // std::system_error when the file stays.
    void restart(std::string_view nonce);

    // The committed bytes: none while no journal is on disk for the present snapshot.
    std::uint64_t committedBytes() const { return committed_; }

private:
    struct Commit {
        std::uint64_t sequence = 0;
        std::uint64_t length = 0;
    };

    // The changes up to the commit; throws JSONFileStoreError when the journal does not match it.
    std::vector<std::string> committedChanges(
        const platform::SymmetricKey& key, std::string_view journal, const Commit& commit);
    std::string slot(const platform::SymmetricKey& key, std::uint64_t sequence, std::uint64_t length) const;
    std::string block(
        const platform::SymmetricKey& key, std::uint64_t sequence, std::string_view change) const;
    void create(
        const platform::SymmetricKey& key, const std::string& firstBlock, const BeforeCommitHook& hook);
    void extend(
        const platform::SymmetricKey& key, const std::string& nextBlock, const BeforeCommitHook& hook);

    std::filesystem::path path_;
    std::string nonce_;
    std::uint64_t sequence_ = 0;
    std::uint64_t committed_ = 0;
};

} // namespace tessary
