#pragma once

namespace tessary {

class Gallery;

// The history row kit's pictures: the row action buttons in each look, and dictation rows in each state and
// view, with and without actions.
struct HistoryRowGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
