#include "Insertion/PasswordPromptWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

struct Window {
    std::string instanceName;
    std::string className;
    std::string title;
};

TEST(PasswordPromptWindowsTests, PromptsAreKnownByClassOrTitle)
{
    const std::vector<Window> prompts {
        { "pinentry-gtk-2", "Pinentry-gtk-2", "" },
        { "pinentry", "Pinentry", "GnuPG" },
        { "ssh-askpass", "Ssh-askpass", "OpenSSH" },
        { "x11-ssh-askpass", "X11-ssh-askpass", "" },
        { "ksshaskpass", "ksshaskpass", "" },
        { "polkit-gnome-authentication-agent-1", "Polkit-gnome-authentication-agent-1", "" },
        { "lxpolkit", "Lxpolkit", "" },
        { "gcr-prompter", "Gcr-prompter", "" },
        { "kwalletd5", "kwalletd5", "" },
        { "xterm", "XTerm", "Enter Password" },
        { "st", "St", "Passphrase for key id_ed25519" },
        { "dialog", "Dialog", "Authentication Required" },
    };
    for (const auto& window : prompts) {
        EXPECT_TRUE(
            PasswordPromptWindows::isPasswordPrompt(window.instanceName, window.className, window.title))
            << window.instanceName << " / " << window.title;
    }
}

TEST(PasswordPromptWindowsTests, OrdinaryWindowsAreNotPrompts)
{
    const std::vector<Window> ordinary {
        { "xterm", "XTerm", "user@host: ~/src" },
        { "st", "St", "vim notes.txt" },
        { "zenity", "Zenity", "Your name" },
        { "", "", "" },
        { "kitty", "kitty", "passes.txt" },
    };
    for (const auto& window : ordinary) {
        EXPECT_FALSE(
            PasswordPromptWindows::isPasswordPrompt(window.instanceName, window.className, window.title))
            << window.instanceName << " / " << window.title;
    }
}

} // namespace
} // namespace tessary
