#pragma once

#include "Foundation/Process.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessary::platform {

// For integration tests: a private session bus, with or without an unlocked keyring, started by
// scripts/with-test-keyring around a command that prints the bus address and waits for its input to close.
// The session sets DBUS_SESSION_BUS_ADDRESS for this process (and the processes it starts) and stops the
// bus and keyring when destroyed. A process should talk to one such bus only, from its first D-Bus call.
class TestKeyringSession {
public:
    explicit TestKeyringSession(bool withKeyring)
    {
        std::vector<std::string> arguments { (sourceDirectory() / "scripts" / "with-test-keyring").string() };
        if (!withKeyring) {
            arguments.push_back("--no-keyring");
        }
        arguments.insert(
            arguments.end(), { "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null" });
        Process::Options options;
        options.input = Process::Stream::pipe;
        options.errorOutput = Process::Stream::inherit;
        helper_ = std::make_unique<Process>(arguments, options);

        // The guard only keeps a broken helper from hanging the test.
        std::string output;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (output.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (helper_->readOutput(output, std::chrono::seconds(1)) == Process::IOResult::closed) {
                break;
            }
        }
        address_ = output.substr(0, output.find('\n'));
        if (!address_.empty()) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        }
    }

    ~TestKeyringSession()
    {
        helper_->closeInput();
        if (!helper_->waitFor(std::chrono::seconds(30))) {
            helper_->kill();
            helper_->wait();
        }
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    TestKeyringSession(const TestKeyringSession&) = delete;
    TestKeyringSession& operator=(const TestKeyringSession&) = delete;

    bool started() const { return !address_.empty(); }

private:
    // Test programs are compiled with the source folder's path.
    static std::filesystem::path sourceDirectory() { return TESSARY_SOURCE_DIR; }

    std::unique_ptr<Process> helper_;
    std::string address_;
};

} // namespace tessary::platform
