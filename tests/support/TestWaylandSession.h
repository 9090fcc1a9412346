#pragma once

#include "Foundation/Process.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessary::testing {

// A private headless Wayland compositor for one test suite (scripts/wayland-test-env). The program's
// environment points at it while it lives and is put back afterwards. Needs the TESSARY_SOURCE_DIR definition
// that test programs are built with.
class TestWaylandSession {
public:
    enum class XServer {
        none,
        // The compositor's Xwayland, which admits this program's user; DISPLAY names it.
        xwayland,
    };

    // Whether a compositor the session can run is installed, with Xwayland when asked; tests skip with the
    // message when not.
    static bool available(XServer server = XServer::none)
    {
        std::vector<std::string> command { script(), "available" };
        if (server == XServer::xwayland) {
            command.emplace_back("xwayland");
        }
        return Process::run(command).exit.succeeded();
    }
    static constexpr const char* unavailableMessage
        = "no headless Wayland compositor is installed (apt-get install sway)";
    static constexpr const char* xwaylandUnavailableMessage
        = "no headless Wayland compositor with Xwayland is installed (apt-get install sway xwayland "
          "x11-xserver-utils)";

    explicit TestWaylandSession(XServer server = XServer::none)
        : folder_(makeFolder())
    {
        std::vector<std::string> command { script(), "start", state().string(), std::to_string(getpid()) };
        if (server == XServer::xwayland) {
            command.emplace_back("xwayland");
        }
        auto result = Process::run(command);
        if (!result.exit.succeeded()) {
            throw std::runtime_error(script() + " failed: " + result.errorOutput);
        }
        std::ifstream lines(state() / "env");
        for (std::string line; std::getline(lines, line);) {
            auto equals = line.find('=');
            if (equals != std::string::npos) {
                environment_[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        for (const auto& [name, value] : environment_) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    ~TestWaylandSession()
    {
        Process::run({ script(), "stop", state().string() });
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    TestWaylandSession(const TestWaylandSession&) = delete;
    TestWaylandSession& operator=(const TestWaylandSession&) = delete;

    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and XDG_SESSION_TYPE; DISPLAY with Xwayland.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    // Gives the keyboard focus to the window of the process, as a click into it does; false while the
    // compositor has no such window.
    bool focusWindowOf(std::int32_t processID) const
    {
        return command("[pid=" + std::to_string(processID) + "] focus");
    }

    // Has the compositor carry out one command of its own (swaymsg's syntax); false when it refuses it.
    bool command(const std::string& text) const
    {
        return Process::run({ "swaymsg", "--socket", ipcSocket(), text }).exit.succeeded();
    }

    // The size of the session's one output, in pixels.
    QSize outputSize() const
    {
        const auto mode = QJsonDocument::fromJson(query("get_outputs"))
                              .array()
                              .at(0)
                              .toObject()
                              .value(QLatin1String("current_mode"))
                              .toObject();
        return { mode.value(QLatin1String("width")).toInt(), mode.value(QLatin1String("height")).toInt() };
    }

    // Where the compositor shows the window of the process on screen; none while it has no such window.
    std::optional<QRect> windowFrame(std::int32_t processID) const
    {
        return frameIn(QJsonDocument::fromJson(query("get_tree")).object(), processID);
    }

    // A folder that lives as long as the session.
    const std::filesystem::path& folder() const { return folder_; }

private:
    static std::string script() { return std::string(TESSARY_SOURCE_DIR) + "/scripts/wayland-test-env"; }

    // Passable by the unprivileged user the compositor runs as under root.
    static std::filesystem::path makeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-wayland.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        chmod(pattern.c_str(), 0711);
        return pattern;
    }

    std::filesystem::path state() const { return folder_ / "session"; }

    QByteArray query(const char* type) const
    {
        return QByteArray::fromStdString(
            Process::run({ "swaymsg", "--socket", ipcSocket(), "--raw", "-t", type }).output);
    }

    // The frame of the process's window among `node` and the nodes inside it, tiled or floating.
    static std::optional<QRect> frameIn(const QJsonObject& node, std::int32_t processID)
    {
        if (node.value(QLatin1String("pid")).toInt() == processID) {
            const auto rect = node.value(QLatin1String("rect")).toObject();
            return QRect(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
                rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt());
        }
        for (const auto* children : { "nodes", "floating_nodes" }) {
            for (const auto& child : node.value(QLatin1String(children)).toArray()) {
                if (auto frame = frameIn(child.toObject(), processID)) {
                    return frame;
                }
            }
        }
        return std::nullopt;
    }

    std::string ipcSocket() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(environment_.at("XDG_RUNTIME_DIR"))) {
            if (entry.path().filename().string().starts_with("sway-ipc.")) {
                return entry.path().string();
            }
        }
        return {};
    }

    std::filesystem::path folder_;
    std::map<std::string, std::string> environment_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace tessary::testing
