#include "Data/JSONFileStore.h"

#include "Data/PersistenceLog.h"
#include "Foundation/Paths.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Crypto/CryptoError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iomanip>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessary {

namespace fs = std::filesystem;
using Case = JSONFileStoreError::Case;

namespace {

bool isSealed(std::string_view bytes)
{
    return bytes.starts_with(JSONFileStore::envelope);
}

fs::path standardised(const fs::path& path)
{
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

std::string folderPrefix(const fs::path& folder)
{
    auto prefix = standardised(folder).string();
    if (!prefix.ends_with('/')) {
        prefix += '/';
    }
    return prefix;
}

std::string nameOf(const fs::path& file)
{
    return file.filename().string();
}

std::optional<std::chrono::system_clock::time_point> fileModificationTime(const fs::path& file)
{
    struct stat status { };
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    auto sinceEpoch
        = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

// The backup of `file` stamped with `time`: sessions.json.corrupt-2026-03-05T14-07-09.250Z.
fs::path backupPath(const fs::path& file, std::chrono::system_clock::time_point time)
{
    auto stamp = JSONDate::formatWithMilliseconds(time);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return file.parent_path() / (nameOf(file) + ".corrupt-" + stamp);
}

// Store files are read through a descriptor that follows no link and does not wait on a FIFO, and only
// when they are regular files of a bounded size.
std::optional<std::string> readStoreFile(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw std::system_error(errno, std::generic_category(), "open " + nameOf(file));
    }
    std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* open) { ::close(*open); });
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        throw std::system_error(errno, std::generic_category(), "stat " + nameOf(file));
    }
    if (!S_ISREG(status.st_mode)) {
        throw JSONFileStoreError(Case::unreadable, "the store file is not a regular file");
    }
    if (std::uintmax_t(status.st_size) > JSONFileStore::maximumFileBytes) {
        throw JSONFileStoreError(Case::unreadable, "the store file is larger than 64 MiB");
    }
    std::string bytes(std::size_t(status.st_size), '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            bytes.resize(done + 4096);
        }
        auto count = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw std::system_error(errno, std::generic_category(), "read " + nameOf(file));
        }
        if (count == 0) {
            break;
        }
        done += std::size_t(count);
        if (done > JSONFileStore::maximumFileBytes) {
            throw JSONFileStoreError(Case::unreadable, "the store file is larger than 64 MiB");
        }
    }
    bytes.resize(done);
    return bytes;
}

// The reason of a failure as it may be logged: the JSON parser's own text quotes the document near the
// error, which is the user's dictation or vocabulary, so only its id and byte offset are kept.
std::string loggableReason(const std::exception& error)
{
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&error)) {
        return fmt::format("JSON parse error {} at byte {}", parse->id, parse->byte);
    }
    if (const auto* json = dynamic_cast<const nlohmann::json::exception*>(&error)) {
        return fmt::format("JSON error {}", json->id);
    }
    return error.what();
}

// The name a sealed file is moved aside to when the present key does not open it:
// sessions.json.unopenable-2026-03-05T14-07-09.250Z.
fs::path unopenablePath(const fs::path& file, std::chrono::system_clock::time_point time)
{
    auto stamp = JSONDate::formatWithMilliseconds(time);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return file.parent_path() / (nameOf(file) + ".unopenable-" + stamp);
}

JSONFileStoreError missingKey()
{
    return JSONFileStoreError(Case::keyUnavailable,
        "the data key is unavailable (the keyring is locked, refused access or is not running)");
}

} // namespace

// Pretty-printed with two spaces. The text is built in a buffer reserved up front: growing a string of
// megabytes step by step costs several times the encoding itself.
std::string JSONFileStore::prettyPrinted(const nlohmann::json& document, std::size_t sizeHint)
{
    std::string buffer;
    buffer.reserve(sizeHint + sizeHint / 8 + 4096);
    std::ostringstream stream(std::move(buffer));
    stream << std::setw(2) << document;
    return std::move(stream).str();
}

std::vector<fs::path> JSONFileStore::defaultProtectedFolders()
{
    return { Paths::appDataDirectory(), Paths::secondDataDirectory() / "LLMResumeData" };
}

JSONFileStore::JSONFileStore(platform::KeychainStore& keychain, const std::vector<fs::path>& protectedFolders)
    : keychain_(keychain)
{
    for (const auto& folder : protectedFolders) {
        protectedPrefixes_.push_back(folderPrefix(folder));
    }
}

bool JSONFileStore::protects(const fs::path& file) const
{
    auto path = standardised(file).string();
    return std::any_of(protectedPrefixes_.begin(), protectedPrefixes_.end(),
        [&](const std::string& prefix) { return path.starts_with(prefix); });
}

bool JSONFileStore::isAwaitingKey(const fs::path& file) const
{
    std::lock_guard lock(mutex_);
    return awaitingKey_.contains(standardised(file));
}

void JSONFileStore::setAwaitingKey(const fs::path& file, bool awaiting)
{
    std::lock_guard lock(mutex_);
    if (awaiting) {
        awaitingKey_.insert(standardised(file));
    } else {
        awaitingKey_.erase(standardised(file));
    }
}

void JSONFileStore::setBeforeRenameHook(AtomicFile::BeforeRenameHook hook)
{
    beforeRename_ = std::move(hook);
}

void JSONFileStore::setBeforeJournalCommitHook(HistoryJournal::BeforeCommitHook hook)
{
    beforeJournalCommit_ = std::move(hook);
}

std::string JSONFileStore::storedData(std::string_view plain, const fs::path& file)
{
    if (!protects(file)) {
        return std::string(plain);
    }
    auto key = keychain_.localDataEncryptionKey();
    if (!key) {
        throw missingKey();
    }
    try {
        return platform::AesGcm::seal(*key, plain, envelope);
    } catch (const platform::CryptoError& error) {
        throw JSONFileStoreError(Case::sealingFailed, error.what());
    }
}

std::string JSONFileStore::clearData(const std::string& stored, const fs::path& file)
{
    if (!protects(file) || !isSealed(stored)) {
        return stored;
    }
    auto key = keychain_.localDataEncryptionKey();
    if (!key) {
        throw missingKey();
    }
    try {
        return platform::AesGcm::open(*key, std::string_view(stored).substr(envelope.size()));
    } catch (const platform::CryptoError& error) {
        throw JSONFileStoreError(
            Case::cannotOpen, std::string("the sealed file does not open: ") + error.what());
    }
}

bool JSONFileStore::loadDocument(const fs::path& file, const Decoder& decode)
{
    bool isProtected = protects(file);
    if (isProtected) {
        sealPlainBackups(file);
    }
    std::optional<std::string> stored;
    std::string failure;
    try {
        stored = readStoreFile(file);
        if (!stored || stored->empty()) {
            setAwaitingKey(file, false);
            return false;
        }
        auto plain = clearData(*stored, file);
        decode(plain);
        setAwaitingKey(file, false);
        if (isProtected && !isSealed(*stored)) {
            sealInPlace(file, plain);
        }
        return true;
    } catch (const JSONFileStoreError& error) {
        setAwaitingKey(file, error.kind() == Case::keyUnavailable);
        failure = error.what();
    } catch (const std::system_error& error) {
        failure = error.what();
    } catch (const std::exception& error) {
        setAwaitingKey(file, false);
        failure = loggableReason(error);
    }
    persistenceLog().notice("wordmere JSONFileStore: failed to load {}: {}", nameOf(file), failure);
    backUp(file);
    return false;
}

void JSONFileStore::sealPlainBackups(const fs::path& file)
{
    for (const auto& backup : corruptSiblings(file)) {
        try {
            auto bytes = readStoreFile(backup);
            if (bytes && !isSealed(*bytes)) {
                AtomicFile::write(backup, storedData(*bytes, backup), beforeRename_);
            }
        } catch (const std::exception& error) {
            persistenceLog().notice(
                "wordmere JSONFileStore: could not seal backup {}: {}", nameOf(backup), error.what());
        }
    }
}

void JSONFileStore::sealInPlace(const fs::path& file, const std::string& plain)
{
    try {
        AtomicFile::write(file, storedData(plain, file), beforeRename_);
    } catch (const std::exception& error) {
        persistenceLog().notice("wordmere JSONFileStore: could not seal {}: {}", nameOf(file), error.what());
    }
}

// One backup per damaged version: named after the file's modification time, or, when that cannot be read,
// after the current time unless the file has a backup already.
void JSONFileStore::backUp(const fs::path& file) const
{
    std::error_code notRegular;
    if (!fs::is_regular_file(fs::symlink_status(file, notRegular))) {
        persistenceLog().notice(
            "wordmere JSONFileStore: cannot back up {}: not a regular file", nameOf(file));
        return;
    }
    fs::path backup;
    if (auto modified = fileModificationTime(file)) {
        backup = backupPath(file, *modified);
        std::error_code error;
        if (fs::exists(backup, error) || error) {
            return;
        }
    } else {
        if (!corruptSiblings(file).empty()) {
            return;
        }
        backup = backupPath(file, std::chrono::system_clock::now());
    }
    std::error_code error;
    fs::copy_file(file, backup, fs::copy_options::none, error);
    if (!error) {
        fs::permissions(
            backup, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    }
    if (error) {
        persistenceLog().notice(
            "wordmere JSONFileStore: failed to back up {}: {}", nameOf(file), error.message());
    }
}

JSONFileStore::WriteResult JSONFileStore::writeDocument(const fs::path& file, const Encoder& encode)
{
    try {
        std::string_view plain;
        try {
            std::error_code missing;
            auto currentSize = fs::file_size(file, missing);
            plain = encode(missing ? 0 : std::size_t(currentSize));
        } catch (const std::exception& error) {
            throw JSONFileStoreError(Case::encodingFailed, error.what());
        }
        refuseToReplaceUnreadable(file);
        auto stored = storedData(plain, file);
        try {
            AtomicFile::write(file, stored, beforeRename_);
        } catch (const std::exception& error) {
            throw JSONFileStoreError(Case::fileSystem, error.what());
        }
        rememberWritten(file);
        return {};
    } catch (const JSONFileStoreError& error) {
        persistenceLog().notice("wordmere JSONFileStore: failed to write {}: {}", nameOf(file), error.what());
        return { error };
    }
}

// A file kept for want of the key stays as it is. So does a file that exists but cannot be read, unless its
// present version has a backup. A sealed file that the present key does not open is refused once, which
// tells the user; at the next write it is moved aside (kept, never deleted) and the store starts afresh.
void JSONFileStore::refuseToReplaceUnreadable(const fs::path& file)
{
    std::error_code missing;
    bool exists = fs::exists(fs::symlink_status(file, missing));
    if (isAwaitingKey(file)) {
        if (exists) {
            throw JSONFileStoreError(Case::awaitingKey,
                "the file could not be read earlier in this run for want of the data key; it is kept until "
                "it has been read");
        }
        setAwaitingKey(file, false);
    }
    if (!exists || isAsLastWritten(file)) {
        // A file this store wrote and nobody changed since holds what its owner has in memory: reading and
        // opening it again before every save of a large history would cost more than the save.
        return;
    }
    std::optional<std::string> current;
    try {
        current = readStoreFile(file);
    } catch (const std::exception& error) {
        if (!hasBackupOfPresentVersion(file)) {
            throw JSONFileStoreError(Case::unreadable,
                std::string("the file exists but cannot be read and has no backup; it is kept: ")
                    + error.what());
        }
        return;
    }
    if (!current || !isSealed(*current)) {
        return;
    }
    try {
        clearData(*current, file);
    } catch (const JSONFileStoreError& error) {
        if (error.kind() != Case::cannotOpen || !takeRefusedOnce(file)) {
            throw;
        }
        moveAsideUnopenable(file);
    }
}

// The version of a regular file at `file` (no link followed); none for anything else.
std::optional<JSONFileStore::FileVersion> JSONFileStore::currentVersion(const fs::path& file)
{
    struct stat status { };
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileVersion { std::uintmax_t(status.st_dev), std::uintmax_t(status.st_ino),
        std::intmax_t(status.st_size), std::intmax_t(status.st_mtim.tv_sec), status.st_mtim.tv_nsec };
}

void JSONFileStore::rememberWritten(const fs::path& file)
{
    auto version = currentVersion(file);
    std::lock_guard lock(mutex_);
    if (version) {
        lastWritten_[standardised(file)] = *version;
    } else {
        lastWritten_.erase(standardised(file));
    }
}

bool JSONFileStore::isAsLastWritten(const fs::path& file) const
{
    auto version = currentVersion(file);
    std::lock_guard lock(mutex_);
    auto found = lastWritten_.find(standardised(file));
    return version && found != lastWritten_.end() && found->second == *version;
}

bool JSONFileStore::hasBackupOfPresentVersion(const fs::path& file) const
{
    if (auto modified = fileModificationTime(file)) {
        std::error_code error;
        return fs::exists(backupPath(file, *modified), error);
    }
    return !corruptSiblings(file).empty();
}

// True when the unopenable file was refused before in this run; otherwise notes the refusal.
bool JSONFileStore::takeRefusedOnce(const fs::path& file)
{
    std::lock_guard lock(mutex_);
    auto [position, inserted] = refusedUnopenable_.insert(standardised(file));
    if (inserted) {
        return false;
    }
    refusedUnopenable_.erase(position);
    return true;
}

void JSONFileStore::moveAsideUnopenable(const fs::path& file)
{
    auto aside = unopenablePath(file, std::chrono::system_clock::now());
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        throw JSONFileStoreError(
            Case::cannotOpen, "the unopenable file could not be moved aside: " + error.message());
    }
    persistenceLog().notice(
        "wordmere JSONFileStore: moved unopenable {} aside as {}", nameOf(file), nameOf(aside));
}

std::vector<fs::path> JSONFileStore::corruptSiblings(const fs::path& file) const
{
    std::vector<fs::path> backups;
    auto prefix = nameOf(file) + ".corrupt-";
    auto folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (nameOf(entry->path()).starts_with(prefix)) {
            backups.push_back(entry->path());
        }
    }
    std::sort(backups.begin(), backups.end(),
        [](const fs::path& left, const fs::path& right) { return nameOf(left) < nameOf(right); });
    return backups;
}

bool JSONFileStore::removeCorruptSiblings(const fs::path& file) const
{
    for (const auto& backup : corruptSiblings(file)) {
        std::error_code error;
        fs::remove(backup, error);
        if (error) {
            persistenceLog().notice(
                "wordmere JSONFileStore: failed to remove backup {}: {}", nameOf(backup), error.message());
        }
    }
    return corruptSiblings(file).empty();
}

bool JSONFileStore::fileHasEntries(const fs::path& file)
{
    try {
        auto stored = readStoreFile(file);
        if (!stored || stored->empty()) {
            return false;
        }
        auto document = nlohmann::json::parse(clearData(*stored, file));
        return document.is_array() && !document.empty();
    } catch (const std::exception& error) {
        persistenceLog().info("wordmere JSONFileStore: cannot tell whether {} has entries: {}", nameOf(file),
            loggableReason(error));
        return false;
    }
}

} // namespace tessary
