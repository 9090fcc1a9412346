#pragma once

#include "Pages/ModelsPageServices.h"

namespace tessary {

class PageFactory;

// Gives the page factory the builder of the Models page over these services, which must outlive it.
struct ModelsPages {
    static void install(PageFactory& pages, ModelsPageServices services);
};

} // namespace tessary
