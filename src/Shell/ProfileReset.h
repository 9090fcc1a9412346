#pragma once

#include "Data/WriteHold.h"
#include "Foundation/Async.h"
#include "Platform/Autostart/LoginItemState.h"
#include "Shell/LocalFileRemover.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessary {

// Resets the application on this computer to its first-run state: stops what could still write, pauses
// and drains the downloads, unloads the polish model, removes the login item, erases the writing, removes
// the application's folders, keyring items and settings, and starts the application again. It stops at the
// first step that fails and says so in one toast. From the first step the stores hold their writes, so
// nothing they keep in memory re-creates an erased file; a stop before the writing is erased lifts the hold,
// a later one keeps it until the process ends. Main thread only.
class ProfileReset {
public:
    using Completion = std::function<void()>;

    // The parts of the running application the reset acts on; each is called on the main thread.
    struct Participants {
        // Cancels the dictation's work and drops held samples, settles the open paste transaction.
        std::function<void()> stopWriters;
        // The hold every store obeys.
        WriteHold* hold = nullptr;
        // Suspends the tier downloads keeping their resume data; the completion runs once all reported.
        std::function<void(Completion)> suspendTierDownloads;
        // Stops the speech-model download; the completion runs once neither it nor a warm-up runs.
        std::function<void(Completion)> drainSpeechModel;
        // Waits for a running fetch of the download scope to end and deletes its parts.
        std::function<Async<void>(std::string scope)> discardPartials;
        std::function<Async<void>()> unloadPolish;
        // Unregisters the login item and returns the state that results; throws when the desktop refuses.
        std::function<Async<platform::LoginItemState>()> unregisterLoginItem;
        // Each true when nothing of it survived.
        std::function<bool()> eraseHistory;
        std::function<bool()> eraseTranscripts;
        std::function<Async<bool>()> eraseRecordings;
        std::function<bool()> deleteCredentials;
        // Removes every setting from the settings store.
        std::function<void()> removeSettings;
        LocalFileRemover* remover = nullptr;
        // Starts the detached relaunch; true when it started.
        std::function<bool(const std::vector<std::string>& arguments)> spawnRelaunch;
        // The executable to relaunch and our process id, which the relaunch waits to see gone.
        std::filesystem::path executable;
        pid_t processID = 0;
        std::function<void()> requestQuit;
        std::function<void(std::string)> showToast;
    };

    // The download scopes whose partial parts are deleted, in order.
    static const std::vector<std::string>& drainedScopes();
    // The folders removed in step 8, in order: the data folder, the second data folder, the caches.
    static std::vector<std::filesystem::path> folders();
    // A joined download archive left in the temporary folder: "wm-segmented-" … ".tar.gz".
    static bool isJoinedArchive(const std::string& fileName);

    explicit ProfileReset(Participants participants);

    Async<void> run();

private:
    Async<void> stopDownloadsAndModel();
    // False (after its toast) when the reset must stop.
    Async<bool> removeLoginItem();
    Async<bool> eraseWriting();
    bool removeLocalFiles();
    bool removeSettings();
    void relaunch();
    void stop(const std::string& toast);

    Participants participants_;
};

} // namespace tessary
