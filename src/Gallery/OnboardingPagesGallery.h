#pragma once

namespace tessary {

class Gallery;

// The try-it page in its waiting, failed, idle, recording, failed-take and done states, and the vocabulary
// and replacements pages empty and with saved entries, each in the setup window's root view.
struct OnboardingPagesGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
