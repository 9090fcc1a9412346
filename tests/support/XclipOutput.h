#pragma once

#include "Foundation/Process.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace tessary::testing {

// Reads one target of the CLIPBOARD with xclip, a separate X client, while this program's main loop keeps
// running (so that a clipboard this program owns keeps answering). Stores xclip's process id in `pid`.
inline std::string readClipboardWithXclip(const std::string& target, std::int32_t* pid = nullptr)
{
    Process xclip({ "xclip", "-o", "-selection", "clipboard", "-t", target }, Process::Options {});
    if (pid != nullptr) {
        *pid = xclip.pid();
    }
    std::string output;
    pumpUntil([&] {
        QCoreApplication::processEvents();
        return xclip.readOutput(output, std::chrono::milliseconds(5), 1 << 22) == Process::IOResult::closed;
    });
    EXPECT_TRUE(xclip.wait().succeeded()) << "xclip -t " << target;
    return output;
}

} // namespace tessary::testing
