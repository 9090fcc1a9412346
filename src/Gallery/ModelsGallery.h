#pragma once

namespace tessary {

class Gallery;

// The models page's pictures: the page with the speech card in each phase, the tier rows in each control
// state, the new-model and example cards, and the small badges and tags.
struct ModelsGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
