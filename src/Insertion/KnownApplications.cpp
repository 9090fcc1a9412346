#include "Insertion/KnownApplications.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessary {

namespace {

// The one table of application identifiers: bundle identifiers, desktop ids and Flatpak ids.
constexpr std::array<std::pair<KnownApplication, std::string_view>, 3> identifiers { {
    { KnownApplication::googleChrome, "com.google.Chrome" },
    { KnownApplication::googleChrome, "google-chrome" },
    { KnownApplication::codex, "com.openai.codex" },
} };

} // namespace

bool isKnownApplication(KnownApplication application, std::string_view applicationID)
{
    return std::find(identifiers.begin(), identifiers.end(), std::pair(application, applicationID))
        != identifiers.end();
}

} // namespace tessary
