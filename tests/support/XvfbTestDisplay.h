#pragma once

#include "Foundation/Process.h"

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
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-xvfb.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = pattern;
        auto result = Process::run({ script(), "start", (folder_ / "x").string(), std::to_string(getpid()) });
        if (!result.exit.succeeded()) {
            throw std::runtime_error("xvfb-test-display failed: " + result.errorOutput);
        }
        std::ifstream file(folder_ / "x" / "display");
        std::getline(file, display_);
        setenv("DISPLAY", display_.c_str(), 1);
    }

    ~XvfbTestDisplay()
    {
        Process::run({ script(), "stop", (folder_ / "x").string() });
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    XvfbTestDisplay(const XvfbTestDisplay&) = delete;
    XvfbTestDisplay& operator=(const XvfbTestDisplay&) = delete;

    const std::string& display() const { return display_; }
    // A folder that lives as long as the display.
    const std::filesystem::path& folder() const { return folder_; }

    // Writes a file into the folder and returns its path.
    std::string file(const std::string& name, const std::string& content) const
    {
        auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

private:
    static std::string script() { return std::string(TESSARY_SOURCE_DIR) + "/scripts/xvfb-test-display"; }

    std::filesystem::path folder_;
    std::string display_;
};

} // namespace tessary::testing
