#pragma once

namespace tessary {

class Gallery;

// The pictures of the tray item: its icon plain and badged on a light and a dark panel, and its menu in the
// working layout (with recent dictations and a just-copied row) and the setup layout (both grants off, with
// the repair rows).
struct TrayGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
