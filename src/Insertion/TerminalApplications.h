#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Recognises terminals, which paste with Control-Shift-V instead of Control-V.
class TerminalApplications {
public:
    // True for a known terminal application id, or a focused control whose role is "terminal".
    static bool isTerminal(std::string_view applicationID, const std::vector<std::string>& roleDescriptor);
};

} // namespace tessary
