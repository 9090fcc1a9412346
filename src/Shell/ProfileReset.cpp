#include "Shell/ProfileReset.h"

#include "Foundation/AsyncStream.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Paths.h"
#include "Shell/ResetLog.h"
#include "Shell/ResetRelaunch.h"

#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace {

constexpr const char* filesToast = "Reset stopped: local files could not all be removed";

// Starts work that reports through a completion and waits for the completion.
Async<void> untilCompleted(const std::function<void(ProfileReset::Completion)>& start)
{
    AsyncStream<bool> done;
    start([done] { done.send(true); });
    co_await done.next();
}

bool isPresent(const std::filesystem::path& path)
{
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    // An entry whose state cannot be read counts as present: it was not shown to be gone.
    return status.type() != std::filesystem::file_type::not_found;
}

// The temporary folder is shared by every user: an archive of that name another user made there is theirs.
bool ownedByThisUser(const std::filesystem::path& entry)
{
    struct stat status { };
    return ::lstat(entry.c_str(), &status) == 0 && status.st_uid == ::geteuid();
}

} // namespace

const std::vector<std::string>& ProfileReset::drainedScopes()
{
    static const std::vector<std::string> scopes { "qwen2b", "qwen4b", "parakeet" };
    return scopes;
}

std::vector<std::filesystem::path> ProfileReset::folders()
{
    return { Paths::appDataDirectory(), Paths::secondDataDirectory(), Paths::cacheDirectory() };
}

bool ProfileReset::isJoinedArchive(const std::string& fileName)
{
    return fileName.starts_with("wm-segmented-") && fileName.ends_with(".tar.gz");
}

ProfileReset::ProfileReset(Participants participants)
    : participants_(std::move(participants))
{
}

Async<void> ProfileReset::run()
{
    participants_.hold->hold();
    participants_.stopWriters();
    // Awaited results go into named variables: g++ 12 mishandles a co_await inside a condition.
    co_await stopDownloadsAndModel();
    bool loginItemRemoved = co_await removeLoginItem();
    if (!loginItemRemoved) {
        participants_.hold->lift();
        co_return;
    }
    // From here the hold lasts until the process ends, whatever happens, so nothing erased comes back.
    bool writingErased = co_await eraseWriting();
    if (!writingErased) {
        co_return;
    }
    if (!removeLocalFiles()) {
        co_return;
    }
    if (!participants_.deleteCredentials()) {
        stop("Files erased, but a keyring item could not be removed");
        co_return;
    }
    if (!removeSettings()) {
        co_return;
    }
    relaunch();
}

Async<void> ProfileReset::stopDownloadsAndModel()
{
    co_await untilCompleted(participants_.suspendTierDownloads);
    co_await untilCompleted(participants_.drainSpeechModel);
    for (const auto& scope : drainedScopes()) {
        co_await participants_.discardPartials(scope);
    }
    co_await participants_.unloadPolish();
}

Async<bool> ProfileReset::removeLoginItem()
{
    std::optional<platform::LoginItemState> state;
    try {
        state = co_await participants_.unregisterLoginItem();
    } catch (...) {
        auto error = std::current_exception();
        if (isCancellation(error)) {
            throw;
        }
        resetLog().error("reset: login item: {}", exceptionText(error));
    }
    if (!state) {
        stop("Reset stopped: couldn't remove the login item");
        co_return false;
    }
    if (*state == platform::LoginItemState::enabled) {
        stop("Reset stopped: turn off Launch at Login first");
        co_return false;
    }
    co_return true;
}

Async<bool> ProfileReset::eraseWriting()
{
    bool history = participants_.eraseHistory();
    bool transcripts = participants_.eraseTranscripts();
    bool recordings = co_await participants_.eraseRecordings();
    if (!history || !transcripts || !recordings) {
        stop("Reset stopped: some writing could not be erased");
        co_return false;
    }
    co_return true;
}

bool ProfileReset::removeLocalFiles()
{
    auto& remover = *participants_.remover;
    auto locations = folders();
    for (const auto& folder : locations) {
        if (isPresent(folder) && !remover.remove(folder)) {
            stop(filesToast);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::temp_directory_path(error), error);
    std::vector<std::filesystem::path> archives;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (isJoinedArchive(entries->path().filename().string()) && ownedByThisUser(entries->path())) {
            archives.push_back(entries->path());
        }
    }
    if (error) {
        resetLog().error("reset: could not list the temporary folder: {}", error.message());
        stop(filesToast);
        return false;
    }
    for (const auto& archive : archives) {
        if (!remover.remove(archive)) {
            stop(filesToast);
            return false;
        }
    }
    for (const auto& folder : locations) {
        if (isPresent(folder)) {
            resetLog().error("reset: {} is still there", folder.string());
            stop(filesToast);
            return false;
        }
    }
    return true;
}

bool ProfileReset::removeSettings()
{
    participants_.removeSettings();
    auto config = Paths::configDirectory();
    if (isPresent(config) && !participants_.remover->remove(config)) {
        stop(filesToast);
        return false;
    }
    return true;
}

void ProfileReset::relaunch()
{
    bool started = !participants_.executable.empty()
        && participants_.spawnRelaunch(
            ResetRelaunch::arguments(participants_.executable, participants_.processID));
    if (!started) {
        participants_.showToast("Reset complete. Reopen Tessary to set it up again");
        return;
    }
    participants_.requestQuit();
}

void ProfileReset::stop(const std::string& toast)
{
    resetLog().notice("reset: stopped: {}", toast);
    participants_.showToast(toast);
}

} // namespace tessary
