#pragma once

namespace tessary {

// The smoothing of the pill's level providers: follows a target with one time constant when rising
// (attack) and another when falling (decay), and snaps to 0 below 0.0005.
struct LevelEnvelope {
    double attack = 0; // seconds
    double decay = 0; // seconds
    float value = 0;

    // Moves the value towards the target (clamped to 0…1, not a number = 0) over dt seconds; returns it.
    float apply(float target, double dt);

    bool operator==(const LevelEnvelope&) const = default;
};

} // namespace tessary
