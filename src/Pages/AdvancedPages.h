#pragma once

#include "Pages/AdvancedPageServices.h"

namespace tessary {

class PageFactory;

// Gives the page factory the builder of the Advanced page over these services, which must outlive it.
struct AdvancedPages {
    static void install(PageFactory& pages, AdvancedPageServices services);
    // Opens a folder with the desktop's file manager (xdg-open).
    static AdvancedPageServices::FolderOpener desktopFolderOpener();
};

} // namespace tessary
