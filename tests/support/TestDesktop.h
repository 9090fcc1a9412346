#pragma once

#include "Foundation/Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tessary::testing {

// A private X desktop for one test program: the X server of scripts/xvfb-test-display, or the fuller
// desktop of scripts/desktop-test-env built on it (openbox, a session bus and the accessibility bus). The
// program's own environment points at it while it lives. Needs the TESSARY_SOURCE_DIR definition that test
// programs are built with.
class TestDesktop {
public:
    enum class Services {
        // Xvfb only.
        display,
        // Xvfb, a window manager, a session bus and the accessibility bus.
        accessibility,
    };

    explicit TestDesktop(Services services = Services::display)
        : script_(std::string(TESSARY_SOURCE_DIR)
            + (services == Services::display ? "/scripts/xvfb-test-display" : "/scripts/desktop-test-env"))
        , folder_(makeFolder())
    {
        auto result = Process::run({ script_, "start", state().string(), std::to_string(getpid()) });
        if (!result.exit.succeeded()) {
            throw std::runtime_error(script_ + " failed: " + result.errorOutput);
        }
        std::ifstream lines(state() / "env");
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

    ~TestDesktop()
    {
        Process::run({ script_, "stop", state().string() });
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // DISPLAY, and DBUS_SESSION_BUS_ADDRESS with the accessibility services.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    std::string display() const { return environment_.at("DISPLAY"); }
    // A folder that lives as long as the desktop.
    const std::filesystem::path& folder() const { return folder_; }

    // Writes a file into the folder and returns its path.
    std::string file(const std::string& name, const std::string& content) const
    {
        auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

private:
    // A short path: the session bus socket inside it must fit a socket address.
    static std::filesystem::path makeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-desktop.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        return pattern;
    }

    // Where the script keeps its state.
    std::filesystem::path state() const { return folder_ / "desktop"; }

    std::string script_;
    std::filesystem::path folder_;
    std::map<std::string, std::string> environment_;
};

} // namespace tessary::testing
