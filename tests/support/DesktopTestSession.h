#pragma once

#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tessary::testing {

// A private X desktop for one test program, started by scripts/desktop-test-env: Xvfb, openbox, a session
// bus and the accessibility bus. The program's own environment points at it while the session lives.
// Needs the TESSARY_SOURCE_DIR and TESSARY_BINARY_DIR definitions that test programs are built with.
class DesktopTestSession {
public:
    DesktopTestSession()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-desktop.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = pattern;
        auto result
            = Process::run({ script(), "start", (folder_ / "env").string(), std::to_string(getpid()) });
        if (!result.exit.succeeded()) {
            throw std::runtime_error("desktop-test-env failed: " + result.errorOutput);
        }
        std::ifstream lines(folder_ / "env" / "env");
        for (std::string line; std::getline(lines, line);) {
            auto equals = line.find('=');
            if (equals != std::string::npos) {
                environment_[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        for (const auto& [name, value] : environment_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Clients find the accessibility bus through the session bus, as on a desktop.
        unsetenv("AT_SPI_BUS_ADDRESS");
    }

    ~DesktopTestSession()
    {
        Process::run({ script(), "stop", (folder_ / "env").string() });
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    DesktopTestSession(const DesktopTestSession&) = delete;
    DesktopTestSession& operator=(const DesktopTestSession&) = delete;

    // DISPLAY and DBUS_SESSION_BUS_ADDRESS of the session.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    // A folder that lives as long as the session.
    const std::filesystem::path& folder() const { return folder_; }

private:
    static std::string script() { return std::string(TESSARY_SOURCE_DIR) + "/scripts/desktop-test-env"; }

    std::filesystem::path folder_;
    std::map<std::string, std::string> environment_;
};

// The accessibility test application (tests/accessibility-app) running in a DesktopTestSession with Qt's
// accessibility switched on. Commands and answers are single lines; see AccessibilityTestApp.cpp.
class AccessibilityTestApp {
public:
    explicit AccessibilityTestApp(
        const DesktopTestSession& session, std::map<std::string, std::string> extraEnvironment = {})
    {
        Process::Options options;
        options.input = Process::Stream::pipe;
        options.environment = session.environment();
        options.environment["QT_QPA_PLATFORM"] = "xcb";
        options.environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        options.environment.merge(extraEnvironment);
        process_ = std::make_unique<Process>(std::vector<std::string> { std::string(TESSARY_BINARY_DIR)
                                                 + "/tests/tessary-accessibility-test-app" },
            options);
        if (readLine() != "ready") {
            throw std::runtime_error("the accessibility test application did not start");
        }
    }

    ~AccessibilityTestApp()
    {
        process_->closeInput();
        if (!process_->waitFor(std::chrono::seconds(5))) {
            process_->kill();
            process_->wait();
        }
    }

    std::int32_t pid() const { return process_->pid(); }

    // Sends one command and fails the test unless the application answers "ok".
    void run(const std::string& command)
    {
        std::size_t written = 0;
        const std::string line = command + "\n";
        while (written < line.size()) {
            if (process_->writeInput(line, written, std::chrono::seconds(5)) != Process::IOResult::ready) {
                break;
            }
        }
        EXPECT_EQ(readLine(), "ok") << "command: " << command;
    }

private:
    // The next line of output; the guard only keeps a broken application from hanging the test.
    std::string readLine()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (process_->readOutput(buffer_, std::chrono::milliseconds(200)) == Process::IOResult::closed) {
                break;
            }
        }
        return {};
    }

    std::unique_ptr<Process> process_;
    std::string buffer_;
};

// One desktop with the test application for the whole test program, started by the first test that asks
// and stopped at exit: libatspi connects to one accessibility bus per process, so every test of a program
// must use the same one.
struct AccessibilityTestDesktop {
    DesktopTestSession session;
    AccessibilityTestApp app { session };

    static AccessibilityTestDesktop& shared()
    {
        static AccessibilityTestDesktop desktop;
        return desktop;
    }
};

} // namespace tessary::testing
