#include "Pages/StyleRailGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessary {

int StyleRailGeometry::stops() const
{
    return std::max(labelCount, 2);
}

double StyleRailGeometry::usable() const
{
    return std::max(width - knob, 1.0);
}

double StyleRailGeometry::step() const
{
    return usable() / (stops() - 1);
}

double StyleRailGeometry::stopX(int stop) const
{
    return half() + stop * step();
}

double StyleRailGeometry::fractionAt(double x) const
{
    double fraction = (x - half()) / usable();
    if (std::isnan(fraction) || fraction < 0) {
        return 0;
    }
    return std::min(fraction, 1.0);
}

int StyleRailGeometry::stopAtX(double x) const
{
    // Scaled to stops before dividing, so a pointer exactly on a boundary lands exactly on the half.
    double position = (x - half()) * (stops() - 1) / usable();
    if (std::isnan(position) || position < 0) {
        return 0;
    }
    // std::round takes halves away from zero.
    return static_cast<int>(std::round(std::min(position, static_cast<double>(stops() - 1))));
}

double StyleRailGeometry::fractionOf(int stop) const
{
    return static_cast<double>(stop) / (stops() - 1);
}

double StyleRailGeometry::knobX(std::optional<double> dragFraction, int index) const
{
    return half() + usable() * dragFraction.value_or(fractionOf(index));
}

bool StyleRailGeometry::dotHidden(int stop, double knobCentre) const
{
    return std::abs(stopX(stop) - knobCentre) < knob / 2;
}

} // namespace tessary
