#pragma once

namespace tessary {

class Gallery;

// The Dictation page's pictures: at rest, listening with a preview, with a refusal and with a fallback
// notice.
struct DictationGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
