#include "Insertion/PasswordPromptWindows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tessary {

namespace {

// Pieces of the WM_CLASS instance or class names of password prompts, in lower case.
constexpr std::array<std::string_view, 9> promptClassPieces {
    "pinentry",
    "askpass",
    "polkit",
    "gcr-prompter",
    "gcr-viewer",
    "gnome-keyring",
    "kwalletd",
    "keepassxc-prompt",
    "authentication-agent",
};

// Words of a title that asks for a secret, in lower case.
constexpr std::array<std::string_view, 5> promptTitleWords {
    "password",
    "passphrase",
    "passwort",
    "authentication required",
    "authenticate",
};

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

template <std::size_t N>
bool containsAny(const std::string& text, const std::array<std::string_view, N>& pieces)
{
    return std::any_of(pieces.begin(), pieces.end(),
        [&text](std::string_view piece) { return text.find(piece) != std::string::npos; });
}

} // namespace

bool PasswordPromptWindows::isPasswordPrompt(
    std::string_view instanceName, std::string_view className, std::string_view title)
{
    return containsAny(lowered(instanceName), promptClassPieces)
        || containsAny(lowered(className), promptClassPieces)
        || containsAny(lowered(title), promptTitleWords);
}

} // namespace tessary
