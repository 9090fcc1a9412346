#include "Data/HistoryJournal.h"

#include "Data/JSONFileStore.h"
#include "Data/JSONFileStoreError.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/FileDescriptor.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Crypto/CryptoError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace fs = std::filesystem;
using Case = JSONFileStoreError::Case;

namespace {

constexpr std::size_t slotPlainSize = HistoryJournal::nonceSize + 16;
constexpr std::size_t lengthSize = 4;

void appendInteger(std::string& bytes, std::uint64_t value, int width)
{
    for (int index = 0; index < width; ++index) {
        bytes += char(std::uint8_t(value >> (8 * index)));
    }
}

std::uint64_t integerAt(std::string_view bytes, std::size_t offset, int width)
{
    std::uint64_t value = 0;
    for (int index = 0; index < width; ++index) {
        value |= std::uint64_t(std::uint8_t(bytes[offset + std::size_t(index)])) << (8 * index);
    }
    return value;
}

JSONFileStoreError refused(const std::string& why)
{
    return JSONFileStoreError(Case::cannotOpen, "the history journal is refused: " + why);
}

std::system_error systemError(const char* what)
{
    return std::system_error(errno, std::generic_category(), what);
}

// The bytes of a regular file of at most the store's size limit, opened without following a link or
// waiting on a FIFO; none when it does not exist. `limit` bytes at most are read.
std::optional<std::string> readRegular(const fs::path& file, std::size_t limit)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw systemError("open history journal");
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0) {
        throw systemError("stat history journal");
    }
    if (!S_ISREG(status.st_mode) || std::uintmax_t(status.st_size) > JSONFileStore::maximumFileBytes) {
        throw JSONFileStoreError(Case::unreadable, "the file is not a regular file of at most 64 MiB");
    }
    std::string bytes(std::min(limit, std::size_t(status.st_size)), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto count = ::pread(fd.get(), bytes.data() + done, bytes.size() - done, off_t(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw systemError("read history journal");
        }
        if (count == 0) {
            break;
        }
        done += std::size_t(count);
    }
    bytes.resize(done);
    return bytes;
}

void writeAt(int fd, std::string_view bytes, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto count = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw systemError("write history journal");
        }
        done += std::size_t(count);
    }
}

void sync(int fd)
{
    if (::fdatasync(fd) != 0) {
        throw systemError("sync history journal");
    }
}

std::string opened(const platform::SymmetricKey& key, std::string_view box, const char* what)
{
    try {
        return platform::AesGcm::open(key, box);
    } catch (const platform::CryptoError&) {
        throw refused(std::string(what) + " does not open");
    }
}

} // namespace

HistoryJournal::HistoryJournal(fs::path snapshot)
    : path_(pathFor(snapshot))
{
}

fs::path HistoryJournal::pathFor(const fs::path& snapshot)
{
    return fs::path(snapshot).concat(".journal");
}

std::optional<std::string> HistoryJournal::snapshotNonce(const fs::path& snapshot)
{
    auto prefix = JSONFileStore::envelope.size();
    auto head = readRegular(snapshot, prefix + nonceSize);
    if (!head || head->size() < prefix + nonceSize || !head->starts_with(JSONFileStore::envelope)) {
        return std::nullopt;
    }
    return head->substr(prefix);
}

std::string HistoryJournal::slot(
    const platform::SymmetricKey& key, std::uint64_t sequence, std::uint64_t length) const
{
    auto plain = nonce_;
    appendInteger(plain, sequence, 8);
    appendInteger(plain, length, 8);
    return platform::AesGcm::seal(key, plain);
}

std::string HistoryJournal::block(
    const platform::SymmetricKey& key, std::uint64_t sequence, std::string_view change) const
{
    auto plain = nonce_;
    appendInteger(plain, sequence, 8);
    plain += change;
    std::string sized;
    appendInteger(sized, plain.size() + platform::AesGcm::overhead, lengthSize);
    return platform::AesGcm::seal(key, plain, sized);
}

std::vector<std::string> HistoryJournal::read(const platform::SymmetricKey& key, std::string_view nonce)
{
    nonce_ = nonce;
    sequence_ = 0;
    committed_ = 0;
    auto bytes = readRegular(path_, JSONFileStore::maximumFileBytes);
    if (!bytes) {
        return {};
    }
    std::string_view journal(*bytes);
    if (journal.size() < headerSize || !journal.starts_with(magic)) {
        throw refused("no journal header");
    }
    std::vector<Commit> commits;
    bool stale = false;
    for (std::size_t index = 0; index < 2; ++index) {
        std::string plain;
        try {
            plain = platform::AesGcm::open(key, journal.substr(magic.size() + index * slotSize, slotSize));
        } catch (const platform::CryptoError&) {
            continue;
        }
        if (plain.size() != slotPlainSize) {
            throw refused("a commit slot of the wrong size");
        }
        if (!plain.starts_with(nonce)) {
            stale = true;
            continue;
        }
        commits.push_back({ integerAt(plain, nonceSize, 8), integerAt(plain, nonceSize + 8, 8) });
    }
    if (stale) {
        if (!commits.empty()) {
            throw refused("commit slots of two snapshots");
        }
        return {};
    }
    if (commits.empty()) {
        throw refused("no commit slot opens");
    }
    std::sort(commits.begin(), commits.end(),
        [](const Commit& left, const Commit& right) { return left.sequence > right.sequence; });
    try {
        return committedChanges(key, journal, commits.front());
    } catch (const JSONFileStoreError&) {
        // The newest commit and its block share one sync: a crash may leave the commit without the whole
        // block. The commit before it was synced with the save before, so it must hold.
        bool previous = commits.size() == 2 && commits[1].sequence + 1 == commits[0].sequence
            && commits[1].length < commits[0].length;
        if (!previous) {
            throw;
        }
        return committedChanges(key, journal, commits[1]);
    }
}

std::vector<std::string> HistoryJournal::committedChanges(
    const platform::SymmetricKey& key, std::string_view journal, const Commit& commit)
{
    if (commit.length < headerSize || commit.length > journal.size()) {
        throw refused("shorter than its commit");
    }
    std::vector<std::string> changes;
    std::size_t offset = headerSize;
    while (offset < commit.length) {
        if (commit.length - offset < lengthSize) {
            throw refused("a cut block");
        }
        auto size = integerAt(journal, offset, int(lengthSize));
        offset += lengthSize;
        if (size > commit.length - offset) {
            throw refused("a cut block");
        }
        auto plain = opened(key, journal.substr(offset, size), "a block");
        offset += size;
        if (plain.size() < nonceSize + 8 || !plain.starts_with(nonce_)
            || integerAt(plain, nonceSize, 8) != changes.size() + 1) {
            throw refused("a block out of its place");
        }
        changes.push_back(plain.substr(nonceSize + 8));
    }
    if (changes.size() != commit.sequence) {
        throw refused("blocks missing from its commit");
    }
    sequence_ = commit.sequence;
    committed_ = commit.length;
    return changes;
}

void HistoryJournal::append(
    const platform::SymmetricKey& key, std::string_view change, const BeforeCommitHook& hook)
{
    auto next = block(key, sequence_ + 1, change);
    if (committed_ == 0) {
        create(key, next, hook);
    } else {
        extend(key, next, hook);
    }
    ++sequence_;
}

// A fresh journal is written whole and renamed into place, so it is never seen half made.
void HistoryJournal::create(
    const platform::SymmetricKey& key, const std::string& firstBlock, const BeforeCommitHook& hook)
{
    auto length = headerSize + firstBlock.size();
    std::string bytes(magic);
    bytes += slot(key, 0, headerSize);
    bytes += slot(key, 1, length);
    bytes += firstBlock;
    if (hook) {
        hook(path_);
    }
    AtomicFile::write(path_, bytes);
    committed_ = length;
}

void HistoryJournal::extend(
    const platform::SymmetricKey& key, const std::string& nextBlock, const BeforeCommitHook& hook)
{
    FileDescriptor fd(::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        throw systemError("open history journal");
    }
    auto length = committed_ + nextBlock.size();
    auto sequence = sequence_ + 1;
    writeAt(fd.get(), nextBlock, committed_);
    if (hook) {
        hook(path_);
    }
    writeAt(fd.get(), slot(key, sequence, length), magic.size() + (sequence % 2) * slotSize);
    sync(fd.get());
    committed_ = length;
}

void HistoryJournal::restart(std::string_view nonce)
{
    nonce_ = nonce;
    sequence_ = 0;
    committed_ = 0;
    std::error_code error;
    fs::remove(path_, error);
    if (error) {
        throw std::system_error(error, "remove history journal");
    }
}

} // namespace tessary
