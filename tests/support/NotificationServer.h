#pragma once

#include "Foundation/Process.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessary::testing {

// The dunst notification daemon on the session bus and X display of a TestDesktop, with a configuration
// that keeps notifications up until they are acted on. With `readsMarkup` false it announces no
// "body-markup" and shows bodies as written. Stopped with the object.
class NotificationServer {
public:
    explicit NotificationServer(const std::filesystem::path& folder, bool readsMarkup = true)
    {
        auto config = folder / "dunstrc";
        std::ofstream(config) << "[global]\n    markup = " << (readsMarkup ? "full" : "no")
                              << "\n    idle_threshold = 0\n"
                                 "[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n"
                                 "[urgency_critical]\n    timeout = 0\n";
        process_ = std::make_unique<Process>(std::vector<std::string> { "dunst", "-config", config.string() },
            Process::Options { Process::Stream::null, Process::Stream::null, Process::Stream::null });
        // Guards a broken daemon only; dunst takes its name within a few hundred milliseconds.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.Notifications"))) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("dunst did not take org.freedesktop.Notifications");
    }

    ~NotificationServer()
    {
        process_->terminate();
        process_->wait();
    }

    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    // dunstctl with the given arguments; its output.
    static std::string control(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command { "dunstctl" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Process::run(command).output;
    }

private:
    std::unique_ptr<Process> process_;
};

} // namespace tessary::testing
