#include "Foundation/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessary {

namespace {

[[noreturn]] void failSpawn(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void closeDescriptor(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            failSpawn("pipe");
        }
        read = fds[0];
        write = fds[1];
    }
};

std::vector<std::string> mergedEnvironment(
    const std::map<std::string, std::string>& overrides, const std::set<std::string>& removed)
{
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        auto name = text.substr(0, text.find('='));
        if (!overrides.contains(std::string(name)) && !removed.contains(std::string(name))) {
            result.emplace_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        result.push_back(name + "=" + value);
    }
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& string : strings) {
        result.push_back(string.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

void Process::ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

Process::Process(const std::vector<std::string>& arguments, const Options& options)
{
    ignoreBrokenPipes();
    if (arguments.empty()) {
        throw std::invalid_argument("Process needs a program");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> childEnds;
    auto setUp = [&](Stream stream, int target, bool childReads, int& parentEnd) {
        if (stream == Stream::inherit) {
            return;
        }
        if (stream == Stream::null) {
            posix_spawn_file_actions_addopen(
                &actions, target, "/dev/null", childReads ? O_RDONLY : O_WRONLY, 0);
            return;
        }
        Pipe pipe;
        int childEnd = childReads ? pipe.read : pipe.write;
        parentEnd = childReads ? pipe.write : pipe.read;
        childEnds.push_back(childEnd);
        posix_spawn_file_actions_adddup2(&actions, childEnd, target);
    };
    setUp(options.input, STDIN_FILENO, true, input_);
    setUp(options.output, STDOUT_FILENO, false, output_);
    setUp(options.errorOutput, STDERR_FILENO, false, error_);
    // Nothing the parent holds open (sockets, files of other threads, descriptors made without
    // close-on-exec) reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (options.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory->c_str());
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    auto argumentStrings = arguments;
    auto argv = pointers(argumentStrings);
    auto environmentStrings = mergedEnvironment(options.environment, options.unsetEnvironment);
    auto envp = pointers(environmentStrings);
    int status = ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int fd : childEnds) {
        ::close(fd);
    }
    if (status != 0) {
        closeDescriptor(input_);
        closeDescriptor(output_);
        closeDescriptor(error_);
        errno = status;
        failSpawn("start " + arguments.front());
    }
    if (input_ >= 0) {
        ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
    }
}

Process::~Process()
{
    closeDescriptor(input_);
    closeDescriptor(output_);
    closeDescriptor(error_);
    if (!exit_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

Process::IOResult Process::poll(int descriptor, std::chrono::milliseconds timeout, bool forWriting)
{
    if (descriptor < 0) {
        return IOResult::closed;
    }
    pollfd entry { descriptor, short(forWriting ? POLLOUT : POLLIN), 0 };
    for (;;) {
        int ready = ::poll(&entry, 1, int(timeout.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return IOResult::failed;
        }
        if (ready == 0) {
            return IOResult::timedOut;
        }
        if (forWriting && (entry.revents & (POLLERR | POLLHUP)) != 0) {
            return IOResult::closed;
        }
        return IOResult::ready;
    }
}

Process::IOResult Process::readOutput(
    std::string& buffer, std::chrono::milliseconds timeout, std::size_t maximum)
{
    auto ready = poll(output_, timeout);
    if (ready != IOResult::ready) {
        return ready;
    }
    std::string chunk(maximum, '\0');
    for (;;) {
        auto count = ::read(output_, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return IOResult::failed;
        }
        if (count == 0) {
            return IOResult::closed;
        }
        buffer.append(chunk.data(), std::size_t(count));
        return IOResult::ready;
    }
}

Process::IOResult Process::writeInput(
    std::string_view data, std::size_t& written, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (written < data.size()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto ready = poll(input_, std::max(left, std::chrono::milliseconds(0)), true);
        if (ready != IOResult::ready) {
            return ready;
        }
        auto count = ::write(input_, data.data() + written, data.size() - written);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return errno == EPIPE ? IOResult::closed : IOResult::failed;
        }
        written += std::size_t(count);
    }
    return IOResult::ready;
}

void Process::closeInput()
{
    closeDescriptor(input_);
}

std::optional<Process::Exit> Process::reap(bool block)
{
    if (exit_) {
        return exit_;
    }
    int status = 0;
    for (;;) {
        pid_t result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result == 0) {
            return std::nullopt;
        }
        if (result < 0) {
            exit_ = Exit { -1, 0 };
            return exit_;
        }
        break;
    }
    if (WIFSIGNALED(status)) {
        exit_ = Exit { -1, WTERMSIG(status) };
    } else {
        exit_ = Exit { WEXITSTATUS(status), 0 };
    }
    return exit_;
}

bool Process::isRunning()
{
    return !reap(false).has_value();
}

void Process::terminate()
{
    if (isRunning()) {
        ::kill(pid_, SIGTERM);
    }
}

void Process::kill()
{
    if (isRunning()) {
        ::kill(pid_, SIGKILL);
    }
}

Process::Exit Process::wait()
{
    return *reap(true);
}

std::optional<Process::Exit> Process::waitFor(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto exit = reap(false)) {
            return exit;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Process::Output Process::run(const std::vector<std::string>& arguments, const Options& options)
{
    Process process(arguments, options);
    Output result;
    std::vector<pollfd> streams;
    if (process.output_ >= 0) {
        streams.push_back({ process.output_, POLLIN, 0 });
    }
    if (process.error_ >= 0) {
        streams.push_back({ process.error_, POLLIN, 0 });
    }
    char chunk[65536];
    while (!streams.empty()) {
        if (::poll(streams.data(), streams.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (auto it = streams.begin(); it != streams.end();) {
            if (it->revents == 0) {
                ++it;
                continue;
            }
            auto count = ::read(it->fd, chunk, sizeof chunk);
            if (count > 0) {
                (it->fd == process.output_ ? result.output : result.errorOutput)
                    .append(chunk, std::size_t(count));
                ++it;
            } else if (count < 0 && errno == EINTR) {
                ++it;
            } else {
                it = streams.erase(it);
            }
        }
    }
    result.exit = process.wait();
    return result;
}

} // namespace tessary
