#pragma once

namespace tessary {

class Gallery;

// The setup window's root view on its steps, and the onboarding kit at several sizes.
struct OnboardingGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
