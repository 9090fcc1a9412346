#pragma once

#include <string>

namespace tessary {

class PageFactory;

// Gives the page factory the builders of the Updates page, which shows `version` as the installed one, and
// of the Report-a-bug page.
struct MakerPages {
    static void install(PageFactory& pages, std::string version);
};

} // namespace tessary
