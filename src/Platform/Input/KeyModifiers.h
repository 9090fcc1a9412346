#pragma once

namespace tessary::platform {

// The modifier keys held with a synthetic key. The application's Command shortcuts use `control`.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;

    bool operator==(const KeyModifiers&) const = default;
};

} // namespace tessary::platform
