#pragma once

#include "Foundation/Process.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tessary::testing {

// A private X server for one test program, started by scripts/xvfb-test-display; DISPLAY points at it
// while it lives.
class XvfbTestDisplay {
public:
    XvfbTestDisplay()
        : folder_("tessary-xvfb")
    {
        auto result = Process::run({ script(), "start", (folder_ / "x").string(), std::to_string(getpid()) });
        if (!result.exit.succeeded()) {
            throw std::runtime_error("xvfb-test-display failed: " + result.errorOutput);
        }
        std::ifstream file(folder_ / "x" / "display");
        std::getline(file, display_);
        setenv("DISPLAY", display_.c_str(), 1);
    }

    ~XvfbTestDisplay() { Process::run({ script(), "stop", (folder_ / "x").string() }); }

    XvfbTestDisplay(const XvfbTestDisplay&) = delete;
    XvfbTestDisplay& operator=(const XvfbTestDisplay&) = delete;

    const std::string& display() const { return display_; }
    // A folder that lives as long as the display.
    const std::filesystem::path& folder() const { return folder_.path(); }

    // Writes a file into the folder and returns its path.
    std::string file(const std::string& name, const std::string& content) const
    {
        auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

private:
    static std::string script() { return std::string(TESSARY_SOURCE_DIR) + "/scripts/xvfb-test-display"; }

    TemporaryFolder folder_;
    std::string display_;
};

} // namespace tessary::testing
