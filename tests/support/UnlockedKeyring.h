#pragma once

// An unlocked login keyring on the test desktop's session bus, as a logged-in user has one, for tests that
// run the application's own graph.
#include "Foundation/Process.h"
#include "support/MainLoop.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessary::testing {

// A method call on the session bus; the printed reply.
inline std::string dbusAnswer(std::vector<std::string> call)
{
    call.insert(call.begin(), { "dbus-send", "--session", "--print-reply" });
    return Process::run(call).output;
}

// An unlocked login keyring on the desktop's session bus, kept in `folder`, as a logged-in user has one: the
// application's data key is stored without a prompt.
class UnlockedKeyring {
public:
    explicit UnlockedKeyring(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder / "runtime");
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
        Process::Options options;
        options.input = Process::Stream::pipe;
        options.output = Process::Stream::null;
        options.environment = { { "HOME", folder.string() }, { "XDG_DATA_HOME", (folder / "data").string() },
            { "XDG_RUNTIME_DIR", (folder / "runtime").string() } };
        daemon_ = std::make_unique<Process>(
            std::vector<std::string> { "gnome-keyring-daemon", "--foreground", "--unlock",
                "--components=secrets", "--control-directory=" + (folder / "runtime" / "keyring").string() },
            options);
        // A password on standard input creates the login keyring, unlocked.
        std::size_t written = 0;
        daemon_->writeInput("tessary-test", written, std::chrono::seconds(5));
        daemon_->closeInput();
        // Asking for the service before the daemon holds its name would start the desktop's own keyring.
        pumpUntil(
            [] {
                return dbusAnswer({ "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets" })
                           .find("boolean true")
                    != std::string::npos;
            },
            std::chrono::seconds(60));
        pumpUntil(
            [] {
                return dbusAnswer({ "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                      "org.freedesktop.Secret.Service.ReadAlias", "string:default" })
                           .find("collection/login\"")
                    != std::string::npos;
            },
            std::chrono::seconds(60));
    }
    ~UnlockedKeyring()
    {
        daemon_->terminate();
        daemon_->wait();
    }
    UnlockedKeyring(const UnlockedKeyring&) = delete;
    UnlockedKeyring& operator=(const UnlockedKeyring&) = delete;

private:
    std::unique_ptr<Process> daemon_;
};

} // namespace tessary::testing
