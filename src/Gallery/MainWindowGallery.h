#pragma once

namespace tessary {

class Gallery;

// The main window at its default and minimum sizes, expanded and collapsed, with a toast, a pop-up menu
// and a confirmation dialog.
struct MainWindowGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
