#pragma once

#include <functional>

namespace tessary {

class AppState;
class ReplacementStore;
class VocabStore;

namespace platform {
class Appearance;
} // namespace platform

// What the vocabulary, replacements and try-it pages use beyond the flow model and its permissions: the
// application state (the dictation key's name and the vocabulary commands), the two stores the pages write,
// the desktop's appearance, and the window controller's live-test hook. Everything must outlive the pages.
struct OnboardingPageServices {
    AppState& state;
    VocabStore& vocabulary;
    ReplacementStore& replacements;
    platform::Appearance& appearance;
    // Enters the live test when the setup flow is active and on the try-it step; empty outside a controller.
    std::function<void()> liveTestDidAppear;
};

} // namespace tessary
