#pragma once

namespace tessary {

class Gallery;

// The Style page at each stop, while dragging and with its banners, and the By app page with per-app
// styles on, off and overridden, each in the main window.
struct StyleGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
