#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Recognises terminals, which paste with Control-Shift-V instead of Control-V, and the few that have no
// key for pasting the clipboard.
class TerminalApplications {
public:
    // True for a known terminal application id, or a focused control whose role is "terminal".
    static bool isTerminal(std::string_view applicationID, const std::vector<std::string>& roleDescriptor);
    // True for a window whose WM_CLASS instance or class names a known terminal.
    static bool isTerminalWindow(std::string_view instanceName, std::string_view className);
    // False for the terminals whose default keys paste only the primary selection, never the clipboard
    // (xterm and its variants, rxvt-unicode): text reaches them by typed keys.
    static bool pastesClipboardByKeys(std::string_view className);
};

} // namespace tessary
