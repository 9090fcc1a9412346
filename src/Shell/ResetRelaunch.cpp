#include "Shell/ResetRelaunch.h"

#include "Shell/ResetLog.h"

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <system_error>

extern char** environ;

namespace tessary {

namespace {

// The attributes and descriptor actions of one spawn, released with it.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Zero when every setting took; otherwise the error number of the first that failed.
    int configure()
    {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        for (int result :
            { posix_spawnattr_setflags(&attributes_, flags), posix_spawnattr_setsigmask(&attributes_, &none),
                posix_spawnattr_setsigdefault(&attributes_, &all),
                posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0),
                posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0),
                posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0),
                posix_spawn_file_actions_addclosefrom_np(&actions_, 3) }) {
            if (result != 0) {
                return result;
            }
        }
        return 0;
    }

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

} // namespace

std::vector<std::string> ResetRelaunch::arguments(const std::filesystem::path& executable, pid_t pid)
{
    return { "/bin/sh", "-c", script, "tessary-reset", executable.string(), std::to_string(pid) };
}

std::filesystem::path ResetRelaunch::currentExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        resetLog().error("reset: could not read the running executable: {}", error.message());
        return {};
    }
    return path;
}

bool ResetRelaunch::spawnDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        return false;
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    SpawnSetup setup;
    int result = setup.configure();
    pid_t child = 0;
    if (result == 0) {
        result = posix_spawn(&child, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
    }
    if (result != 0) {
        resetLog().error("reset: could not start the relaunch: {}", std::strerror(result));
        return false;
    }
    return true;
}

} // namespace tessary
