#pragma once

namespace tessary {

class PageFactory;

// Gives the page factory the builders of the Style and By app pages.
struct StylePages {
    static void install(PageFactory& pages);
};

} // namespace tessary
