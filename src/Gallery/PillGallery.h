#pragma once

namespace tessary {

class Gallery;

// The floating pill in each of its states, with and without reduced motion.
struct PillGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
