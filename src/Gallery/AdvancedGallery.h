#pragma once

namespace tessary {

class Gallery;

// The Advanced page's pictures: the whole page, the page while launch at login changes, the notices open,
// and the retention, erase and reset confirmations.
struct AdvancedGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
