#pragma once

#include <string_view>

namespace tessary {

// Applications that text insertion treats in a particular way.
enum class KnownApplication {
    // Chromium-based: manual accessibility is requested for it.
    googleChrome,
    // Exposes no text fields to accessibility; delivered to by paste into its window.
    codex,
};

// Whether `applicationID` names the application, by its bundle identifier or its desktop id.
bool isKnownApplication(KnownApplication application, std::string_view applicationID);

} // namespace tessary
