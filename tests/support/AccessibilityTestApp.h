#pragma once

#include "Foundation/Process.h"
#include "support/TestDesktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessary::testing {

// The accessibility test application (tests/accessibility-app) running on a test desktop with Qt's
// accessibility switched on. Commands and answers are single lines; see AccessibilityTestApp.cpp. Needs the
// TESSARY_BINARY_DIR definition that test programs are built with.
class AccessibilityTestApp {
public:
    explicit AccessibilityTestApp(
        const TestDesktop& desktop, std::map<std::string, std::string> extraEnvironment = {})
        : AccessibilityTestApp(desktop.environment(), "xcb", std::move(extraEnvironment))
    {
    }

    // The application on another display, such as a Wayland compositor (`platform` "wayland").
    AccessibilityTestApp(std::map<std::string, std::string> environment, const std::string& platform,
        std::map<std::string, std::string> extraEnvironment = {})
    {
        Process::Options options;
        options.input = Process::Stream::pipe;
        options.environment = std::move(environment);
        options.environment["QT_QPA_PLATFORM"] = platform;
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

    AccessibilityTestApp(const AccessibilityTestApp&) = delete;
    AccessibilityTestApp& operator=(const AccessibilityTestApp&) = delete;

    std::int32_t pid() const { return process_->pid(); }

    // Sends one command and fails the test unless the application answers "ok".
    void run(const std::string& command) { EXPECT_EQ(ask(command), "ok") << "command: " << command; }

    // Sends one command and returns the application's answer.
    std::string ask(const std::string& command)
    {
        std::size_t written = 0;
        const std::string line = command + "\n";
        while (written < line.size()) {
            if (process_->writeInput(line, written, std::chrono::seconds(5)) != Process::IOResult::ready) {
                break;
            }
        }
        return readLine();
    }

    // The widget's text as the application holds it; fails the test when it answers otherwise.
    std::string valueOf(const std::string& widget)
    {
        const std::string answer = ask("value " + widget);
        const std::string prefix = "value ";
        if (answer.compare(0, prefix.size(), prefix) != 0) {
            ADD_FAILURE() << "value " << widget << ": " << answer;
            return {};
        }
        std::string text;
        for (std::size_t index = prefix.size(); index < answer.size(); ++index) {
            if (answer[index] == '\\' && index + 1 < answer.size()) {
                ++index;
                text += answer[index] == 'n' ? '\n' : answer[index];
            } else {
                text += answer[index];
            }
        }
        return text;
    }

private:
    // The next line of output. This program's main loop keeps running meanwhile, so a clipboard it owns
    // keeps answering the application. The guard only keeps a broken application from hanging the test.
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
            if (process_->readOutput(buffer_, std::chrono::milliseconds(5)) == Process::IOResult::closed) {
                break;
            }
            QCoreApplication::processEvents();
        }
        return {};
    }

    std::unique_ptr<Process> process_;
    std::string buffer_;
};

} // namespace tessary::testing
