#pragma once

#include <string_view>

namespace tessary {

// Recognises the windows that ask for a password or passphrase by their WM_CLASS or title: pinentry,
// the ssh-askpass family, polkit authentication agents and keyring prompts. Text is never delivered into
// such a window by window (a password typed into a terminal, as sudo asks for one, cannot be seen there).
class PasswordPromptWindows {
public:
    static bool isPasswordPrompt(
        std::string_view instanceName, std::string_view className, std::string_view title);
};

} // namespace tessary
