#pragma once

namespace tessary {

class Gallery;

// The Transcribe page's pictures: the empty list, rows in every state, an opened transcript on its exact
// side and the open export menu.
struct TranscribeGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
