#pragma once

namespace tessary {

class Gallery;

// The kit's pictures: every control at rest, hovered, pressed and in its other states, with short and long
// texts; cards, headers and rows; the toast; primary and danger dialogs; a menu with a destructive row;
// the update quick actions.
struct ComponentsGallery {
    static void addItems(Gallery& gallery);
};

} // namespace tessary
