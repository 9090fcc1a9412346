#include "Data/JSONFileStore.h"

#include "Data/PersistenceLog.h"
#include "Foundation/Paths.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Crypto/CryptoError.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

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

std::string JSONFileStore::storedData(const std::string& plain, const fs::path& file)
{
    if (!protects(file)) {
        return plain;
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
        stored = AtomicFile::read(file);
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
        failure = error.what();
    }
    persistenceLog().notice("wordmere JSONFileStore: failed to load {}: {}", nameOf(file), failure);
    backUp(file);
    return false;
}

void JSONFileStore::sealPlainBackups(const fs::path& file)
{
    for (const auto& backup : corruptSiblings(file)) {
        try {
            auto bytes = AtomicFile::read(backup);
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
    if (error) {
        persistenceLog().notice(
            "wordmere JSONFileStore: failed to back up {}: {}", nameOf(file), error.message());
    }
}

JSONFileStore::WriteResult JSONFileStore::writeDocument(const fs::path& file, const Encoder& encode)
{
    try {
        std::string plain;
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
        return {};
    } catch (const JSONFileStoreError& error) {
        persistenceLog().notice("wordmere JSONFileStore: failed to write {}: {}", nameOf(file), error.what());
        return { error };
    }
}

// A sealed file that does not open with the current key, and a file kept for want of the key, stay as
// they are.
void JSONFileStore::refuseToReplaceUnreadable(const fs::path& file)
{
    std::error_code missing;
    bool exists = fs::exists(file, missing);
    if (isAwaitingKey(file)) {
        if (exists) {
            throw JSONFileStoreError(Case::awaitingKey,
                "the file could not be read earlier in this run for want of the data key; it is kept until "
                "it "
                "has been read");
        }
        setAwaitingKey(file, false);
    }
    std::optional<std::string> current;
    try {
        current = AtomicFile::read(file);
    } catch (const std::system_error&) {
        return;
    }
    if (current && isSealed(*current)) {
        clearData(*current, file);
    }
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
        auto stored = AtomicFile::read(file);
        if (!stored || stored->empty()) {
            return false;
        }
        auto document = nlohmann::json::parse(clearData(*stored, file));
        return document.is_array() && !document.empty();
    } catch (const std::exception& error) {
        persistenceLog().info(
            "wordmere JSONFileStore: cannot tell whether {} has entries: {}", nameOf(file), error.what());
        return false;
    }
}

} // namespace tessary
