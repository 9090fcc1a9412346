#pragma once

#include <optional>

namespace tessary {

// Where the style rail's stops and knob lie for a given width: the knob's centre travels from half a
// knob in from the leading edge to half a knob in from the trailing edge, the stops evenly spread on it.
struct StyleRailGeometry {
    // The number of labels; fewer than two still draws two stops.
    int labelCount = 2;
    // The knob's diameter.
    double knob = 26;
    // The width the rail's rows are given.
    double width = 0;

    int stops() const;
    double half() const { return knob / 2; }
    // The distance the knob's centre can travel, at least 1.
    double usable() const;
    double step() const;
    double stopX(int stop) const;

    // The pointer's position as a fraction of the usable width, clamped to 0…1; not a number gives 0.
    double fractionAt(double x) const;
    // The stop nearest the pointer, halves rounded away from zero, so a pointer on a boundary takes the
    // higher stop.
    int stopAtX(double x) const;
    // The knob's centre: on the drag fraction while one runs, else on the committed stop.
    double knobX(std::optional<double> dragFraction, int index) const;
    double fractionOf(int stop) const;
    // Whether the dot of the stop lies under a knob centred at `knobCentre`.
    bool dotHidden(int stop, double knobCentre) const;
};

} // namespace tessary
