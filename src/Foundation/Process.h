#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tessary {

// A child process started from an argument vector, never through a shell. Its standard streams are pipes
// or the null device; every other descriptor of the parent is closed in the child. SIGPIPE is ignored
// process-wide, so writing to a child that died returns EPIPE.
class Process {
public:
    enum class Stream { pipe, null, inherit };

    struct Options {
        Stream input = Stream::null;
        Stream output = Stream::pipe;
        Stream errorOutput = Stream::null;
        std::optional<std::filesystem::path> workingDirectory;
        // Added to (or replacing in) the parent's environment.
        std::map<std::string, std::string> environment;
        // Names left out of the child's environment.
        std::set<std::string> unsetEnvironment;
    };

    enum class IOResult { ready, timedOut, closed, failed };

    struct Exit {
        int code = -1; // exit status when the process exited
        int signal = 0; // the signal that ended it, or 0
        bool exited() const { return signal == 0; }
        bool succeeded() const { return signal == 0 && code == 0; }
    };

    struct Output {
        Exit exit;
        std::string output;
        std::string errorOutput;
    };

    // Throws std::system_error when the program cannot be started (for example it does not exist).
    Process(const std::vector<std::string>& arguments, const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    int inputDescriptor() const { return input_; }
    int outputDescriptor() const { return output_; }
    int errorDescriptor() const { return error_; }

    // Waits up to `timeout` until the descriptor can be read (or written, when `forWriting`).
    static IOResult poll(int descriptor, std::chrono::milliseconds timeout, bool forWriting = false);

    // Reads what is available (after polling up to `timeout`) and appends it to `buffer`.
    IOResult readOutput(std::string& buffer, std::chrono::milliseconds timeout, std::size_t maximum = 65536);
    // Writes as much of `data` as the pipe takes within `timeout`; advances `written`. Non-blocking.
    IOResult writeInput(std::string_view data, std::size_t& written, std::chrono::milliseconds timeout);
    void closeInput();

    bool isRunning();
    void terminate(); // SIGTERM
    void kill(); // SIGKILL
    Exit wait();
    // The exit when the process ended within `timeout`.
    std::optional<Exit> waitFor(std::chrono::milliseconds timeout);

    // Runs a program to its end, collecting its output and error output.
    static Output run(const std::vector<std::string>& arguments,
        const Options& options = { Stream::null, Stream::pipe, Stream::pipe });

    static void ignoreBrokenPipes();

private:
    std::optional<Exit> reap(bool block);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
    std::optional<Exit> exit_;
};

} // namespace tessary
