#pragma once

namespace tessary {

class Gallery;

// The Home, History, Vocabulary and Replacements pages in the main window, each empty and filled, History
// without matches and Home in each of its ranges.
struct LibraryPagesGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
