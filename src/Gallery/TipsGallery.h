#pragma once

namespace tessary {

class Gallery;

// The setup flow's tips page in its download states, each tip demo at several moments of its script, and
// the still frames shown with reduced motion.
struct TipsGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
