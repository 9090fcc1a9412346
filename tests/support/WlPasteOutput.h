#pragma once

#include "Foundation/Process.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tessary::testing {

// Runs wl-paste, a separate native Wayland client, with `arguments` while this program's main loop keeps
// running (so that a clipboard this program owns keeps answering); its output, none when it failed (as it
// does on an empty clipboard).
inline std::optional<std::string> runWlPaste(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { "wl-paste", "--no-newline" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    Process paste(command, Process::Options {});
    std::string output;
    pumpUntil([&] {
        QCoreApplication::processEvents();
        return paste.readOutput(output, std::chrono::milliseconds(5), 1 << 22) == Process::IOResult::closed;
    });
    if (!paste.wait().succeeded()) {
        return std::nullopt;
    }
    return output;
}

} // namespace tessary::testing
