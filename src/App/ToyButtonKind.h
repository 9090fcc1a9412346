#pragma once

namespace tessary {

// The colour choice of the application's text button.
enum class ToyButtonKind { primary, lite, danger, yellow };

} // namespace tessary
