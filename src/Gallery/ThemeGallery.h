#pragma once

namespace tessary {

class Gallery;

// The theme's pictures: the palette, the typefaces at every size and weight the kit uses, each icon and
// symbol at 18 and 40 pixels, the brand mark, and the hard shadows.
struct ThemeGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
