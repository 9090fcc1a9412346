#pragma once

namespace tessary {

class FileChooser;
class PageFactory;

// Gives the page factory the builder of the Transcribe page, which chooses files through `chooser`.
struct TranscribePages {
    static void install(PageFactory& pages, FileChooser& chooser);
};

} // namespace tessary
