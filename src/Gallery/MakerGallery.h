#pragma once

namespace tessary {

class Gallery;

// The pictures of the maker-service pages and window: the Updates page in each status of the application
// update (and with an updater that cannot download), the feedback window idle, typed, sending, sent and
// failed, and the Report-a-bug page empty, pre-filled and failed.
struct MakerGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
