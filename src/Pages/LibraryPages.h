#pragma once

namespace tessary {

class AudioExtractor;
class PageFactory;
class ReplacementStore;
class VocabStore;

// Gives the page factory the builders of the Home, History, Vocabulary and Replacements pages. The stores
// and the extractor must outlive every page built.
struct LibraryPages {
    static void install(PageFactory& pages, VocabStore& vocabulary, ReplacementStore& replacements,
        AudioExtractor& extractor);
};

} // namespace tessary
